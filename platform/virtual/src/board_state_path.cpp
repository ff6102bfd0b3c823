/*
 * Places the shared board state in a per-user folder and names its file after the topology key,
 * refusing any folder that is not a directory owned by the effective user and closed to every
 * other user.
 */
#include "vela/board_state_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "vela/kernel/settings.h"

namespace vela {

std::string shared_state_folder() {
    const std::optional<std::string> runtime = settings::runtime_dir();
    // The /tmp fallback carries the effective UID, so each user gets a folder name of their own.
    const std::string folder = runtime ? *runtime + "/vela" : "/tmp/vela-" + std::to_string(::geteuid());
    // EEXIST is accepted so that a folder already there goes on to the checks below instead of
    // being refused. mkdir's mode is also narrowed by the umask.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw StateFolderRefused("cannot make '" + folder + "': " + std::strerror(errno));
    // In /tmp anybody could have made it first: it must be ours and closed to everyone else.
    struct stat status {};
    // lstat rather than stat: a symbolic link is examined as a link and then fails the S_ISDIR
    // check.
    if (::lstat(folder.c_str(), &status) != 0)
        throw StateFolderRefused("cannot examine '" + folder + "': " + std::strerror(errno));
    if (!S_ISDIR(status.st_mode)) throw StateFolderRefused("'" + folder + "' is not a folder");
    if (status.st_uid != ::geteuid()) throw StateFolderRefused("'" + folder + "' belongs to another user");
    if ((status.st_mode & 0077) != 0)
        throw StateFolderRefused("'" + folder + "' is open to other users (mode 0700 expected: chmod 700 '" + folder + "')");
    return folder;
}

std::string shared_state_path(const std::string& folder, uint64_t topology_key) {
    char name[48];
    // %016llx pads to 16 digits. Key 0x1f gives "/virtual-board-000000000000001f.state", 37
    // characters, within the 48-byte buffer.
    std::snprintf(name, sizeof name, "/virtual-board-%016llx.state", static_cast<unsigned long long>(topology_key));
    return folder + name;
}

}  // namespace vela
