#pragma once
// The i2c adapters of /sys/class/i2c-adapter: every one with its kind, and the chipset's
// SMBus host controllers among them with their base addresses.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vela::smbus {

enum class AdapterKind { chipset, usb, other };

// One adapter as the kernel lists it.
struct KernelAdapter {
    int kernel_number = 0;  // N of i2c-N
    std::string name;       // without the line end
    AdapterKind kind = AdapterKind::other;
};

struct SysfsAdapter {
    int kernel_number = 0;     // N of i2c-N
    int32_t base_address = 0;  // the controller's I/O base, from the adapter's name
};

// "SMBus I801 adapter at f040" or "SMBus PIIX4 adapter port 0 at 0b00" -> the base address;
// nullopt for every other adapter.
std::optional<int32_t> host_controller_base(std::string_view name);

// Every adapter, ordered by kernel number; unreadable entries are skipped. A chipset adapter is
// one whose name gives a host controller's base; a USB one sits below a USB device.
std::vector<KernelAdapter> scan_all_adapters(const std::string& root);

// The host controllers ordered by kernel number; other adapters and unreadable entries are skipped.
std::vector<SysfsAdapter> scan_sysfs_adapters(const std::string& root);

// The kernel's name of the device at a 7-bit address on adapter i2c-N: "0-002e".
std::string client_name(int kernel_number, uint8_t device);

// The kernel driver bound to that device ("lm75", "at24"), or "" when none is.
std::string bound_driver(const std::string& root, int kernel_number, uint8_t device);

}  // namespace vela::smbus
