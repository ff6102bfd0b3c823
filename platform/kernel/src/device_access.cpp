/*
 * Builds the advice text from the device file's owning group and mode. The group is named through
 * getgrgid or, failing that, by number, and process_is_in_group checks the effective and
 * supplementary groups to choose between "check its mode" and "join it".
 */
#include "vela/kernel/device_access.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace vela::kernel {

namespace {

bool process_is_in_group(gid_t group) {
    if (getegid() == group) return true;
    // A count of 0 only asks how many supplementary groups there are; -1 on failure leaves the
    // vector empty.
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(std::size_t(count > 0 ? count : 0));
    // The list is used only when the second call returns the same count as the first.
    if (count > 0 && getgroups(count, groups.data()) == count)
        for (gid_t g : groups)
            if (g == group) return true;
    return false;
}

}  // namespace

std::string how_to_get_access(const std::string& device_path) {
    struct stat info {};
    if (stat(device_path.c_str(), &info) != 0) return "cannot see who may open " + device_path;
    const group* owner = getgrgid(info.st_gid);
    // A group id with no name is shown as its number, for example "1005".
    const std::string name = owner ? owner->gr_name : std::to_string(info.st_gid);
    // Tested before membership: a file owned by group 0, or one with no group permission bits
    // (mode 0600, say), gets the root-only advice even when the process is in that group.
    if (info.st_gid == 0 || !(info.st_mode & S_IRWXG))
        return "it is for root only: give it to a group of its own with a udev rule (see the README)";
    if (process_is_in_group(info.st_gid))
        return "it belongs to group " + name + ", which this process is in: check its mode";
    return "it belongs to group " + name + ": join it (sudo usermod -aG " + name +
           " $USER) and log in again";
}

}  // namespace vela::kernel
