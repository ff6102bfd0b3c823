#pragma once
// The chipset's SMBus host controllers through Linux i2c-dev (/dev/i2c-N) and libi2c.

#include <memory>
#include <string>

#include "backend.h"

namespace vela::smbus {

// sysfs_root: the kernel's adapter list (/sys/class/i2c-adapter); dev_dir: where i2c-N lives.
std::unique_ptr<Backend> make_hardware_backend(const std::string& sysfs_root, const std::string& dev_dir);

}  // namespace vela::smbus
