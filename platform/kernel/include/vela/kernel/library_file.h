#pragma once
// Loading a shared library named by a file the user or a registry chose. dlopen opens what it is
// given without asking: a FIFO holds it in open() for ever, a device may act on being opened.
// So the path is looked at by name, then opened without blocking and looked at again; only a
// regular file goes on to dlopen. A file swapped for a FIFO after that last look is the one
// case left, and it takes someone racing on purpose.

#include <string>

namespace vela::kernel {

// The dlopen handle, or nullptr with `problem` saying why ("is a FIFO, not a regular file",
// "No such file or directory", or dlopen's own text).
void* load_library(const std::string& path, int dlopen_flags, std::string& problem /*out*/);

// "" when `path` is a regular file that can be opened for reading, else why not. Never blocks.
std::string library_file_problem(const std::string& path);

}  // namespace vela::kernel
