#pragma once
// The machine's parallel ports through the raw ppdev interface of /dev/parportN.

#include <memory>
#include <string>

#include "backend.h"

namespace vela::parport {

// proc_root: the kernel's parport records (/proc/sys/dev/parport); dev_dir: where parportN lives.
std::unique_ptr<Backend> make_hardware_backend(const std::string& proc_root, const std::string& dev_dir);

}  // namespace vela::parport
