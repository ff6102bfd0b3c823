#pragma once
// Byte access to one register of the selected port (base + offset), claiming the port around
// the access: when the claim is granted, the access; then the release in every case. A refused
// claim reads 0. Values pass unchanged.

#include <cstdint>

namespace vela::comlib {

uint8_t read_port_register(int offset);
void write_port_register(int offset, uint8_t value);

}  // namespace vela::comlib
