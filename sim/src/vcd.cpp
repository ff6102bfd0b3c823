#include "sim/vcd.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "vela/text/file_kind.h"
#include "vela/text/quoted.h"

namespace sim {
namespace {

constexpr char kSclId = '!';
constexpr char kSdaId = '"';
// A transfer that never stops still reaches the file, in pieces of about this size.
constexpr std::size_t kPendingLimit = 16 * 1024;

constexpr char kHeader[] =
    "$version velasim $end\n"
    "$timescale 1 us $end\n"
    "$scope module board $end\n"
    "$var wire 1 ! SCL $end\n"
    "$var wire 1 \" SDA $end\n"
    "$upscope $end\n"
    "$enddefinitions $end\n";

char level(bool high) {
    return high ? '1' : '0';
}

std::string time_stamp(uint64_t time) {
    return "#" + std::to_string(time) + "\n";
}

[[noreturn]] void refuse(const std::string& path, mode_t mode) {
    throw TraceRefused(vela::text::quoted(path) + " is " + vela::text::file_kind(mode) +
                       ", not a regular file; no trace is written");
}

// Two recorders in one file interleave their writes and leave holes no reader takes, so the
// file is locked for as long as it is recorded; the lock goes with the descriptor. It is taken
// before the file is emptied, so a refused second process leaves the first one's trace whole.
void lock_for_recording(int fd, const std::string& path) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return;
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
        throw TraceRefused(vela::text::quoted(path) +
                           " is being recorded by another process (it holds the file's lock); no trace is written: "
                           "give each process its own VELA_TRACE file");
    throw std::system_error(error, std::generic_category(), "cannot lock trace " + vela::text::quoted(path));
}

// Opens without ever blocking: a FIFO without a reader would hold the process in open(), and
// what a device does with a dump is anyone's guess. stat() keeps devices from being opened at
// all; O_NONBLOCK and fstat() cover a path that changed in between.
int open_regular_file(const std::string& path) {
    struct stat about {};
    if (::stat(path.c_str(), &about) == 0 && !S_ISREG(about.st_mode)) refuse(path, about.st_mode);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(),
                                "cannot write trace " + vela::text::quoted(path));
    if (::fstat(fd, &about) != 0 || !S_ISREG(about.st_mode)) {
        ::close(fd);
        refuse(path, about.st_mode);
    }
    lock_for_recording(fd, path);
    if (::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        throw std::system_error(error, std::generic_category(), "cannot empty trace " + vela::text::quoted(path));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

VcdRecorder::VcdRecorder(const std::string& path, Lines initial, FailureReport report)
    : path_(path), report_(std::move(report)), fd_(open_regular_file(path)), last_(initial) {
    pending_ = kHeader;
    pending_ += "#0\n$dumpvars\n";
    pending_ += {level(initial.scl), kSclId, '\n', level(initial.sda), kSdaId, '\n'};
    pending_ += "$end\n";
    flush();
}

// The last access lasts one step too; without the closing time a reader would drop the
// final change (a stop would never be seen).
VcdRecorder::~VcdRecorder() {
    if (failed_) return;
    pending_ += time_stamp(time_ + 1);
    flush();
    if (!failed_ && ::close(fd_) != 0) {
        fd_ = -1;
        fail("close", errno, "the trace may be incomplete");
    }
}

void VcdRecorder::write_change(Lines lines) {
    if (failed_) return;
    pending_ += time_stamp(time_);
    if (lines.scl != last_.scl) pending_ += {level(lines.scl), kSclId, '\n'};
    if (lines.sda != last_.sda) pending_ += {level(lines.sda), kSdaId, '\n'};
    // SDA moving while SCL stays high: a start (falling) or a stop (rising).
    if (last_.scl && lines.scl && last_.sda != lines.sda) in_transfer_ = !lines.sda;
    last_ = lines;
    if (!in_transfer_ || pending_.size() >= kPendingLimit) flush();
}

void VcdRecorder::flush() {
    std::size_t written = 0;
    while (!failed_ && written < pending_.size()) {
        const ssize_t n = ::write(fd_, pending_.data() + written, pending_.size() - written);
        if (n > 0)
            written += std::size_t(n);
        else if (n < 0 && errno != EINTR)
            fail("write", errno, "tracing stopped");
        else if (n == 0)
            fail("write", EIO, "tracing stopped");
    }
    if (!failed_) complete_size_ += written;
    pending_.clear();
}

void VcdRecorder::fail(const char* action, int error, const char* consequence) {
    failed_ = true;
    // Whatever part of the last piece got in is cut off again: the file ends where a reader
    // can take it, at a stop or between transfers.
    if (fd_ >= 0) {
        [[maybe_unused]] const int cut = ::ftruncate(fd_, off_t(complete_size_));  // best effort
        ::close(fd_);
    }
    fd_ = -1;
    pending_.clear();
    const std::string problem = std::string("cannot ") + action + " " + vela::text::quoted(path_) + ": " +
                                std::strerror(error) + "; " + consequence;
    if (report_)
        report_(problem);
    else
        std::fprintf(stderr, "%s\n", problem.c_str());
}

}  // namespace sim
