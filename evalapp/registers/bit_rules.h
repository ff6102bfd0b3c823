#pragma once
// What a click on one of the eight bit digits writes, worked out from the register byte read
// just before. A digit showing "1" clears its bit, one showing "0" sets it.
//
// On the Interrupt Status register the status bits are cleared by writing 1 to them, so a
// click on a set status bit writes back that bit and the two plain flags (bits 1 and 2) as
// read and zeros elsewhere; of the clear bits only the flags can be set from a click.

#include <cstdint>
#include <optional>

namespace evalapp::registers {

// Nothing when the click writes nothing.
std::optional<uint8_t> bit_click_value(uint8_t read, int bit, bool digit_shows_one, bool interrupt_status_mode);

}  // namespace evalapp::registers
