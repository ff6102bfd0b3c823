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

// "/dev/i2c-7, "CH341 I2C USB bus 003 device 005"": the device and the kernel's name of its adapter.
std::string adapter_label(std::string_view device_path, std::string_view name);

// "i2c-7 "CH341 I2C USB bus 003 device 005"", as lists of adapters name one.
std::string adapter_entry(int number, std::string_view name);

// An access to adapter i2c-N when the machine has no such adapter; `known` are the adapters
// there are ("i2c-0 "SMBus I801 adapter at f040""), `when_none` what to say when there are none.
[[noreturn]] void no_adapter(int number, const std::vector<std::string>& known, std::string_view when_none);

enum class Transfer { read, write };

// "cannot read register 0x3E of device 0x2E on /dev/i2c-0: No such device or address"
[[noreturn]] void transfer_failed(Transfer transfer, uint8_t device, uint8_t reg, std::string_view bus,
                                  std::string_view reason);

}  // namespace vela::smbus
