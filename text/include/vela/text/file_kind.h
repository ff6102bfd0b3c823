#pragma once
// What a file that is not a regular one is, as a message names it when it refuses the file:
// "a FIFO", "a character device", "a folder".

#include <string>
#include <sys/types.h>

namespace vela::text {

// "a regular file", "a FIFO", "a character device", "a block device", "a folder", "a socket",
// or "not a regular file" for any other st_mode.
std::string file_kind(mode_t mode);

// "it is a FIFO, not a regular file"
std::string not_a_regular_file(mode_t mode);

}  // namespace vela::text
