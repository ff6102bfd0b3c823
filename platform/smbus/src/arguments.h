#pragma once
// The entries' arguments, checked before any bus is touched.

#include <cstdint>

namespace vela::smbus {

// A 7-bit address outside the ones reserved by the SMBus; throws ServiceError otherwise.
uint8_t checked_device(int32_t device);

// A byte-sized argument ("register", "value"); throws ServiceError otherwise.
uint8_t checked_byte(const char* what, int32_t value);

}  // namespace vela::smbus
