#pragma once
// What a user who may not open a device file has to do about it, for the services' texts.

#include <string>

namespace vela::kernel {

// "it belongs to group lp: join it (sudo usermod -aG lp $USER) and log in again",
// or, when the user is in that group already, that the new membership needs a new login.
std::string how_to_get_access(const std::string& device_path);

}  // namespace vela::kernel
