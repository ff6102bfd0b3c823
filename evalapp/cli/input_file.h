#pragma once
// A small file read whole, as load reads a dump: a regular file (a FIFO or a device is refused
// at once, never waited on) of at most `max_bytes`, or standard input ("-"), read up to the same
// bound.

#include <cstddef>
#include <string>

namespace evalapp::cli {

struct InputFile {
    std::string text;
    bool too_large = false;  // more than max_bytes: text holds the first max_bytes only
};

// Throws an io Failure naming the file when it cannot be opened or read, or is no regular file.
InputFile read_input_file(const std::string& path, std::size_t max_bytes);

}  // namespace evalapp::cli
