#pragma once
// The file a watch writes its rows to. It is opened (and created when missing) before the bus is
// touched, so a path that cannot be written fails first, but emptied only by start(), once the
// chip has answered: a watch that finds no chip leaves an earlier log as it was. Each row goes
// out whole or not at all: a write that fails (a full disk, a file size limit) is cut back to the
// last whole row and ends the watch with an io Failure.

#include <sys/types.h>

#include <string>
#include <string_view>

#include "cli/descriptor.h"

namespace evalapp::cli {

class RowFile {
public:
    // Throws an io Failure when the path cannot be opened or is no regular file (a FIFO, a device).
    explicit RowFile(const std::string& path);
    ~RowFile();  // a file this object created and never started is removed again
    RowFile(const RowFile&) = delete;
    RowFile& operator=(const RowFile&) = delete;

    void start();  // empties the file
    void write_row(std::string_view row);  // the row and its newline

private:
    void refuse_unless_regular(unsigned mode) const;
    [[noreturn]] void fail(const std::string& what, int error) const;

    std::string path_;
    Descriptor file_;
    bool created_ = false;
    bool started_ = false;
    off_t whole_ = 0;  // the size up to the end of the last whole row
};

}  // namespace evalapp::cli
