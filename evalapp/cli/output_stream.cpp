/*
 * A stream buffer that writes to a file descriptor through a 4096-byte buffer and remembers the
 * errno of the first failed write. overflow and sync both empty the buffer through drain. Once
 * error_ is set nothing more is written, and require_written later turns that state into an io
 * Failure.
 */
#include "cli/output_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/failure.h"

namespace evalapp::cli {

DescriptorOutput::DescriptorOutput(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

DescriptorOutput::~DescriptorOutput() { drain(); }

bool DescriptorOutput::drain() {
    const char* next = pbase();
    while (error_ == 0 && next < pptr()) {
        const ssize_t wrote = ::write(fd_, next, std::size_t(pptr() - next));
        if (wrote < 0 && errno == EINTR) continue;
        // A write of zero bytes makes no progress, so it is recorded as EIO rather than retried
        // forever.
        if (wrote <= 0) error_ = wrote < 0 ? errno : EIO;
        else next += wrote;
    }
    // The buffer is reset even after a failure, so the stream keeps accepting output, which is
    // then dropped.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int DescriptorOutput::sync() { return drain() ? 0 : -1; }

void require_written(std::ostream& out) {
    out.flush();
    if (out) return;
    const auto* descriptor = dynamic_cast<const DescriptorOutput*>(out.rdbuf());
    const int error = descriptor ? descriptor->error() : 0;
    throw Failure(FailureKind::io, std::string("writing standard output: ") +
                                (error ? std::strerror(error) : "the output failed") +
                                "; what was written there is not whole");
}

}  // namespace evalapp::cli
