#include "vela/kernel/library_file.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "vela/text/file_kind.h"

namespace vela::kernel {

std::string library_file_problem(const std::string& path) {
    struct stat status {};
    // stat first: a device is never opened at all; O_NONBLOCK covers a FIFO put there since.
    if (::stat(path.c_str(), &status) != 0) return std::strerror(errno);
    if (!S_ISREG(status.st_mode)) return text::not_a_regular_file(status.st_mode);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::strerror(errno);
    std::string problem;
    if (::fstat(fd, &status) != 0)
        problem = std::strerror(errno);
    else if (!S_ISREG(status.st_mode))
        problem = text::not_a_regular_file(status.st_mode);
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
