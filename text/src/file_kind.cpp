/*
 * Turns a stat mode into a phrase naming its file kind, for messages saying why a path is not a
 * regular file.
 */
#include "vela/text/file_kind.h"

#include <sys/stat.h>

namespace vela::text {

std::string file_kind(mode_t mode) {
    switch (mode & S_IFMT) {
    case S_IFREG: return "a regular file";
    case S_IFDIR: return "a folder";
    case S_IFIFO: return "a FIFO";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    case S_IFSOCK: return "a socket";
    // Kinds not matched above, such as symbolic links, get this phrase.
    default: return "not a regular file";
    }
}

// A directory mode gives "it is a folder, not a regular file".
std::string not_a_regular_file(mode_t mode) { return "it is " + file_kind(mode) + ", not a regular file"; }

}  // namespace vela::text
