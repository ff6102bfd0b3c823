#pragma once
// One register access in the device link's shared-variable pattern: register_pointer (and
// write_value) set right before the access, read_value taken right after it. The visual timer
// and the register panel both move the shared variables between their accesses.

#include <cstdint>

namespace evalapp::visual {

uint8_t read_byte(uint8_t reg);
void write_byte(uint8_t reg, uint8_t value);

}  // namespace evalapp::visual
