#pragma once
// Which I2C adapter a link names, written as i2c-tools users write it: its number (7), its
// device (/dev/i2c-7, i2c-7) or its name as the kernel gives it.

#include <string>
#include <vector>

#include "chip/adapters.h"
#include "chip/wording.h"

namespace evalapp::chip {

// The adapter among `adapters`; a not-found Failure naming the adapters there are otherwise.
Adapter find_bus(const std::vector<Adapter>& adapters, const std::string& text, const Wording& wording);

}  // namespace evalapp::chip
