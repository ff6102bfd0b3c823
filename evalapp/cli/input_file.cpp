/*
 * Reads a whole input file into memory, up to a size bound, from standard input or from a named
 * path. read_input_file first checks what the source is: a folder on standard input is refused,
 * and so is anything at a path that is not a regular file. It then hands the open descriptor to
 * read_bounded, which reads in 64 KiB chunks until end of file or one byte past the bound. Every
 * failure becomes an io Failure that names the file, through cannot_read.
 */
#include "cli/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "cli/descriptor.h"
#include "cli/failure.h"
#include "vela/kernel/settings.h"
#include "vela/text/file_kind.h"

namespace evalapp::cli {

namespace {

[[noreturn]] void cannot_read(const std::string& name, const std::string& why) {
    throw Failure(FailureKind::io, "cannot read " + name + ": " + why);
}

// Reads up to max_bytes + 1 bytes: one more than allowed says the file is too large.
InputFile read_bounded(int fd, const std::string& name, std::size_t max_bytes) {
    InputFile input;
    char chunk[65536];
    // The loop runs while the size is <= max_bytes, so the text can reach max_bytes + 1. With
    // max_bytes 10 and an 11-byte stream, wanted is min(65536, 11), and the eleventh byte marks
    // the input too large.
    while (input.text.size() <= max_bytes) {
        const std::size_t wanted = std::min(sizeof chunk, max_bytes + 1 - input.text.size());
        const ssize_t got = ::read(fd, chunk, wanted);
        // An interrupted read is retried rather than reported.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) cannot_read(name, std::strerror(errno));
        if (got == 0) break;
        input.text.append(chunk, std::size_t(got));
    }
    if (input.text.size() > max_bytes) {
        input.too_large = true;
        input.text.resize(max_bytes);
    }
    return input;
}

}  // namespace

InputFile read_input_file(const std::string& path, std::size_t max_bytes) {
    if (path == "-") {
        struct stat status {};
        // Only a folder is refused here; a pipe or a terminal on standard input is read as it
        // comes. If fstat itself fails, the read goes ahead.
        if (::fstat(STDIN_FILENO, &status) == 0 && S_ISDIR(status.st_mode)) cannot_read("standard input", "it is a folder");
        return read_bounded(STDIN_FILENO, "standard input", max_bytes);
    }
    const std::string name = vela::settings::quoted(path);
    // O_NONBLOCK: opening a FIFO does not wait for a writer; it is refused below all the same.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid()) cannot_read(name, std::strerror(errno));
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) cannot_read(name, std::strerror(errno));
    if (!S_ISREG(status.st_mode)) cannot_read(name, vela::text::not_a_regular_file(status.st_mode));
    // The size that fstat reports lets an oversized regular file be refused without reading it.
    // read_bounded still bounds a file that grows after the fstat.
    if (uint64_t(status.st_size) > max_bytes) return {.text = {}, .too_large = true};
    return read_bounded(file.get(), name, max_bytes);
}

}  // namespace evalapp::cli
