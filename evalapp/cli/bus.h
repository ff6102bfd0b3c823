#pragma once
// Which I2C adapter --bus (or TMX7410_BUS) names, written as i2c-tools users write it: its
// number (7), its device (/dev/i2c-7, i2c-7) or its name as the kernel gives it.

#include <string>
#include <vector>

#include "chip/adapters.h"

namespace evalapp::cli {

// The adapter among `adapters`; a not-found Failure naming the adapters there are otherwise.
chip::Adapter find_bus(const std::vector<chip::Adapter>& adapters, const std::string& text);

}  // namespace evalapp::cli
