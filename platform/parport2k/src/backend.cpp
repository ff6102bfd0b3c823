/*
 * Converts the I/O addresses the entry points receive into 16-bit addresses, and builds the error
 * thrown for an address that no port covers.
 */
#include "backend.h"

#include <cstdio>

namespace vela::parport {

// For example, -0x1800 becomes 0xE800, and with offset 2 it becomes 0xE802; 0xFFFF with offset 1
// sums to 0x10000, which is rejected and reported as that sum.
uint16_t io_address(int32_t address, int offset) {
    if (address < -0x8000 || address > 0xFFFF) no_port_at(address);
    const int32_t io = int32_t(uint16_t(address)) + offset;
    if (io > 0xFFFF) no_port_at(io);
    return uint16_t(io);
}

void no_port_at(int64_t address) {
    char text[64];
    // A negative 16-bit form is shown as its unsigned address, so -0x1800 reports 0xE800; values
    // below -0x8000 keep a minus sign.
    const int64_t shown = address < 0 && address >= -0x8000 ? address & 0xFFFF : address;
    std::snprintf(text, sizeof text, "no parallel port at I/O address %s0x%llX", shown < 0 ? "-" : "",
                  static_cast<unsigned long long>(shown < 0 ? -shown : shown));
    throw ServiceError(text);
}

}  // namespace vela::parport
