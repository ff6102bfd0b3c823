#pragma once
// The virtual board's ports (the process's simulated machine).

#include <memory>

#include "backend.h"

namespace vela::parport {

std::unique_ptr<Backend> make_virtual_backend();

}  // namespace vela::parport
