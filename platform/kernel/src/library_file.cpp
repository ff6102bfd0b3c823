#include "vela/kernel/library_file.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vela::kernel {
namespace {

const char* kind_of(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string not_regular(mode_t mode) { return std::string("it is ") + kind_of(mode) + ", not a regular file"; }

}  // namespace

std::string library_file_problem(const std::string& path) {
    struct stat status {};
    // stat first: a device is never opened at all; O_NONBLOCK covers a FIFO put there since.
    if (::stat(path.c_str(), &status) != 0) return std::strerror(errno);
    if (!S_ISREG(status.st_mode)) return not_regular(status.st_mode);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::strerror(errno);
    std::string problem;
    if (::fstat(fd, &status) != 0)
        problem = std::strerror(errno);
    else if (!S_ISREG(status.st_mode))
        problem = not_regular(status.st_mode);
    ::close(fd);
    return problem;
}

void* load_library(const std::string& path, int dlopen_flags, std::string& problem) {
    problem = library_file_problem(path);
    if (!problem.empty()) return nullptr;
    // Loading by the path, not by /proc/self/fd/N of the checked descriptor: the library's run
    // path ($ORIGIN) and the path it registers for itself both come from the name it was loaded by.
    void* handle = dlopen(path.c_str(), dlopen_flags);
    if (!handle) {
        const char* reason = dlerror();
        problem = reason ? reason : "unknown error";
    }
    return handle;
}

}  // namespace vela::kernel
