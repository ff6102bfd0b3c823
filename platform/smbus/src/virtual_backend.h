#pragma once
// The virtual machine's host SMBus (the process's simulated machine).

#include <memory>

#include "backend.h"

namespace vela::smbus {

std::unique_ptr<Backend> make_virtual_backend();

}  // namespace vela::smbus
