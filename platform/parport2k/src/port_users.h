#pragma once
// Who holds a parallel port that refused us, in words a user can act on.

#include <string>

namespace vela::parport {

// "held by the printer driver lp (unload it: sudo modprobe -r lp)", "held by minicom
// (pid 812)", ... from the drivers the kernel lists under proc_dir/devices and the processes
// (those we may see) that have device_path open.
std::string describe_port_users(const std::string& device_path, const std::string& proc_dir);

}  // namespace vela::parport
