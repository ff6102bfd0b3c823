/*
 * Describes who holds a parallel port, drawing on two sources. The first is the kernel drivers
 * listed in the port's proc folder; the second is the processes whose open descriptors point at
 * the device file. When a ppdev user is listed but no process visible to us has the device open,
 * the holder is reported as another user's program. Directory errors are ignored, so names are
 * missed rather than the description failing.
 */
#include "port_users.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace vela::parport {
namespace fs = std::filesystem;

namespace {

// rfind starting at position 0 can match only at the start.
bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The kernel's users of the port other than ppdev, whose users are processes.
std::vector<std::string> drivers(const std::string& proc_dir, bool& ppdev_user) {
    std::vector<std::string> names, found;
    std::error_code ec;
    // A missing or unreadable devices folder leaves names empty through ec.
    for (const auto& entry : fs::directory_iterator(proc_dir + "/devices", ec))
        names.push_back(entry.path().filename().string());
    // Sorting keeps the listed drivers in the same order from one call to the next.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // The entry named "active" is skipped and never listed as a user.
        if (name == "active") continue;
        if (starts_with(name, "ppdev")) {
            ppdev_user = true;
        } else if (starts_with(name, "lp")) {
            found.push_back("the printer driver lp (unload it: sudo modprobe -r lp)");
        } else {
            found.push_back("the kernel driver " + name);
        }
    }
    return found;
}

std::vector<std::string> processes_with_open(const std::string& device_path) {
    std::vector<std::string> found;
    const std::string self = std::to_string(getpid());
    std::error_code ec;
    for (const auto& process : fs::directory_iterator("/proc", ec)) {
        const std::string pid = process.path().filename().string();
        // Only all-digit names are processes, and our own process is skipped so its own descriptor
        // is never named.
        if (pid.find_first_not_of("0123456789") != std::string::npos || pid == self) continue;
        std::error_code denied;
        // A process whose fd folder cannot be read, such as another user's, is passed over without
        // error.
        for (const auto& fd : fs::directory_iterator(process.path() / "fd", denied)) {
            std::error_code unreadable;
            // A failed read gives an empty path, which never equals device_path.
            if (fs::read_symlink(fd.path(), unreadable) != device_path) continue;
            std::string name;
            std::getline(std::ifstream(process.path() / "comm"), name);
            found.push_back(name + " (pid " + pid + ")");
            // One matching descriptor per process is enough to list it.
            break;
        }
    }
    return found;
}

}  // namespace

std::string describe_port_users(const std::string& device_path, const std::string& proc_dir) {
    bool ppdev_user = false;
    std::vector<std::string> users = drivers(proc_dir, ppdev_user);
    const std::vector<std::string> programs = processes_with_open(device_path);
    users.insert(users.end(), programs.begin(), programs.end());
    if (ppdev_user && programs.empty()) users.push_back("a program of another user");
    // The fallback text when neither drivers nor processes were found.
    if (users.empty()) return "held by another driver or program";
    std::string text = "held by " + users.front();
    for (std::size_t i = 1; i < users.size(); ++i) text += ", " + users[i];
    return text;
}

}  // namespace vela::parport
