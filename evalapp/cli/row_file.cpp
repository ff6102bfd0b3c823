/*
 * Keeps the file a watch writes rows to, writing at explicit offsets. The constructor opens the
 * path, creating it only when it does not exist, and remembers whether it did. start empties the
 * file and resets whole_, the end of the last whole row; write_row then places each row at whole_
 * with pwrite. The destructor removes a file it created if start never ran, so a watch that stops
 * early leaves no empty file behind.
 */
#include "cli/row_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/failure.h"
#include "cli/input_file.h"
#include "vela/kernel/settings.h"
#include "vela/text/file_kind.h"

namespace evalapp::cli {

namespace {

// O_NONBLOCK: a FIFO is refused at once instead of waiting for a reader.
constexpr int kOpenFlags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

}  // namespace

RowFile::RowFile(const std::string& path) : path_(path) {
    struct stat status {};
    // The stat before the open refuses a FIFO or a device without opening it; the fstat after the
    // open checks what was actually opened.
    if (::stat(path.c_str(), &status) == 0) refuse_unless_regular(status.st_mode);
    file_ = Descriptor(::open(path.c_str(), kOpenFlags));
    if (!file_.valid() && errno == ENOENT) {
        // With O_EXCL, the create fails if a file appeared between the two opens, instead of
        // taking over a file made in between.
        file_ = Descriptor(::open(path.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0666));
        created_ = file_.valid();
    }
    if (!file_.valid()) fail("cannot open", errno);
    if (::fstat(file_.get(), &status) != 0) fail("cannot open", errno);
    refuse_unless_regular(status.st_mode);
}

void RowFile::refuse_unless_regular(unsigned mode) const {
    if (S_ISREG(mode)) return;
    throw Failure(FailureKind::io, "cannot write rows to " + vela::settings::quoted(path_) + ": it is " + vela::text::file_kind(mode) +
                                ", not a regular file; without --csv the rows go to standard output");
}

RowFile::~RowFile() {
    if (created_ && !started_) ::unlink(path_.c_str());
}

void RowFile::start() {
    if (::ftruncate(file_.get(), 0) != 0) fail("cannot empty", errno);
    started_ = true;
    whole_ = 0;
}

void RowFile::write_row(std::string_view row) {
    std::string line(row);
    line += '\n';
    std::size_t done = 0;
    while (done < line.size()) {
        // Writing at whole_ + done, not at the file position, puts the rest of a partly written
        // row right after its first part.
        const ssize_t wrote = ::pwrite(file_.get(), line.data() + done, line.size() - done, whole_ + off_t(done));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // A write of zero bytes is reported as a full disk.
            const int error = wrote < 0 ? errno : ENOSPC;
            // What part of the row went out comes off again: the file ends with a whole row.
            if (::ftruncate(file_.get(), whole_) != 0) fail("cannot cut back the last row of", errno);
            fail("writing", error);
        }
        done += std::size_t(wrote);
    }
    // whole_ moves only once the full line is out, so a later failure cuts the file back to the
    // end of this row.
    whole_ += off_t(line.size());
}

void RowFile::fail(const std::string& what, int error) const {
    throw Failure(FailureKind::io, what + " " + vela::settings::quoted(path_) + ": " + std::strerror(error) +
                                (started_ ? "; it ends with the last whole row" : ""));
}

}  // namespace evalapp::cli
