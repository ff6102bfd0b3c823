#include "arguments.h"

#include "errors.h"

namespace vela::smbus {

namespace {
// 0x00-0x02 and 0x78-0x7F are reserved (general call, CBUS, 10-bit addressing, ...).
constexpr int32_t kFirstDevice = 0x03;
constexpr int32_t kLastDevice = 0x77;
}  // namespace

uint8_t checked_device(int32_t device) {
    if (device < kFirstDevice || device > kLastDevice) out_of_range("device address", device, kFirstDevice, kLastDevice);
    return uint8_t(device);
}

uint8_t checked_byte(const char* what, int32_t value) {
    if (value < 0 || value > 0xFF) out_of_range(what, value, 0x00, 0xFF);
    return uint8_t(value);
}

}  // namespace vela::smbus
