#pragma once
// The surface's integer types are narrow; a value that does not fit is an overflow error
// of the operation that meets it, never a silent wrap.

#include <cstdint>

#include "vela/com/error.h"

namespace vela::comlib {

inline int16_t to_short(int64_t value) {
    if (value < INT16_MIN || value > INT16_MAX) com::raise_overflow();
    return int16_t(value);
}

inline uint8_t to_byte(int64_t value) {
    if (value < 0 || value > UINT8_MAX) com::raise_overflow();
    return uint8_t(value);
}

// An I/O address on the 16-bit surface. x86 I/O addresses are 16 bits; 0x8000-0xFFFF, where
// PCI and PCIe parallel cards sit, travel as their two's complement (0xE800 as -0x1800).
inline int16_t to_io_address(int64_t value) {
    if (value < 0 || value > 0xFFFF) com::raise_overflow();
    return int16_t(uint16_t(value));
}

// A register address: base plus offset within the 16-bit I/O space.
inline int16_t register_address(int16_t base, int offset) { return to_io_address(int64_t(uint16_t(base)) + offset); }

}  // namespace vela::comlib
