/*
 * Reads the kernel's I2C adapter directory. Each i2c-N entry that has a name file becomes a
 * KernelAdapter, and the list is sorted by N. An adapter is chipset when its name matches the
 * i801/piix4 pattern, usb when its canonical path passes through a usbN component, and other
 * otherwise. scan_sysfs_adapters keeps the chipset adapters with the I/O base parsed from the
 * name. client_name and bound_driver give the kernel's client name for a device and the driver
 * bound to it.
 */
#include "sysfs_adapters.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace vela::smbus {
namespace fs = std::filesystem;

std::optional<int32_t> host_controller_base(std::string_view name) {
    // The i801 and piix4 drivers name their adapters after the controller's I/O base.
    static const std::regex pattern(R"(^SMBus (I801|PIIX4)\b.* at ([0-9a-fA-F]{4})\s*$)");
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_match(name.begin(), name.end(), match, pattern)) return std::nullopt;
    return int32_t(std::stoi(match[2].str(), nullptr, 16));
}

namespace {

std::optional<int> kernel_number_of(const std::string& entry) {
    const std::string prefix = "i2c-";
    // A bare "i2c-" is rejected by the size test.
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const std::string digits = entry.substr(prefix.size());
    // At most nine digits keeps stoi within int, since 999999999 is below 2^31.
    if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(digits);
}

std::string contents(const fs::path& file) {
    // A file that cannot be opened yields an empty text rather than an exception.
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string without_line_end(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// sysfs places a bridge's adapter below its USB device: .../usb3/3-1/3-1:1.0/i2c-7.
bool below_usb_device(const fs::path& adapter_dir) {
    static const std::regex usb_bus(R"(usb[0-9]+)");
    std::error_code ec;
    // Resolves the class symlink to the device's real path. A failure counts as not USB.
    const fs::path device = fs::canonical(adapter_dir, ec);
    if (ec) return false;
    // Only a whole component such as "usb3" matches; "3-1" and "3-1:1.0" do not.
    return std::any_of(device.begin(), device.end(),
                       [](const fs::path& part) { return std::regex_match(part.string(), usb_bus); });
}

AdapterKind kind_of(const fs::path& adapter_dir, std::string_view name) {
    // The name test comes first, so a chipset adapter is never classed as usb.
    if (host_controller_base(name)) return AdapterKind::chipset;
    return below_usb_device(adapter_dir) ? AdapterKind::usb : AdapterKind::other;
}

}  // namespace

std::vector<KernelAdapter> scan_all_adapters(const std::string& root) {
    std::vector<KernelAdapter> adapters;
    std::error_code ec;
    // The error_code form makes a missing or unreadable root give an empty list.
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        const auto number = kernel_number_of(entry.path().filename().string());
        if (!number || !fs::exists(entry.path() / "name", ec)) continue;
        std::string name = without_line_end(contents(entry.path() / "name"));
        const AdapterKind kind = kind_of(entry.path(), name);
        adapters.push_back({*number, std::move(name), kind});
    }
    // Directory order is unspecified, so the list is sorted to make lowest-N-first hold for every
    // caller.
    std::sort(adapters.begin(), adapters.end(),
              [](const KernelAdapter& a, const KernelAdapter& b) { return a.kernel_number < b.kernel_number; });
    return adapters;
}

std::vector<SysfsAdapter> scan_sysfs_adapters(const std::string& root) {
    std::vector<SysfsAdapter> controllers;
    // Adapters sharing one base each get their own entry, still in kernel-number order.
    for (const KernelAdapter& adapter : scan_all_adapters(root))
        if (const auto base = host_controller_base(adapter.name)) controllers.push_back({adapter.kernel_number, *base});
    return controllers;
}

std::string client_name(int kernel_number, uint8_t device) {
    char name[24];
    // Kernel 0 and device 0x2E give "0-002e": lowercase, with four digits.
    std::snprintf(name, sizeof name, "%d-%04x", kernel_number, device);
    return name;
}

std::string bound_driver(const std::string& root, int kernel_number, uint8_t device) {
    std::error_code ec;
    const fs::path link = fs::path(root) / ("i2c-" + std::to_string(kernel_number)) /
                          client_name(kernel_number, device) / "driver";
    // When there is no such client or no driver bound, the link is absent and the answer is an
    // empty string.
    const fs::path target = fs::read_symlink(link, ec);
    return ec ? std::string() : target.filename().string();
}

}  // namespace vela::smbus
