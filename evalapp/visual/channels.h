#pragma once
// The display's two channels, numbered as the chip's helpers number them.

#include "chip/chip_registers.h"

namespace evalapp::visual {

using chip::kChannelCount;
using chip::kExternal;
using chip::kInternal;

}  // namespace evalapp::visual
