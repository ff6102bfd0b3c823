#pragma once
// The service's failures and the texts that name them.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vela::smbus {

// A call that cannot be carried out; its text becomes SmbusLastError().
struct ServiceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// 0xB00, 0x0, -0xC8: capitals, no leading zeros.
std::string hex(int64_t value);

// "device address 0x90 out of range (0x03-0x77)"
[[noreturn]] void out_of_range(std::string_view what, int64_t value, int64_t low, int64_t high);

// An access with a base address that no host controller has; `known` are the bases there are,
// `when_none` what to say when there are none.
[[noreturn]] void no_controller_at(int32_t base, const std::vector<int32_t>& known, std::string_view when_none);

enum class Transfer { read, write };

// "cannot read register 0x3E of device 0x2E on /dev/i2c-0: No such device or address"
[[noreturn]] void transfer_failed(Transfer transfer, uint8_t device, uint8_t reg, std::string_view bus,
                                  std::string_view reason);

}  // namespace vela::smbus
