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
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const std::string digits = entry.substr(prefix.size());
    if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(digits);
}

std::string contents(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::vector<SysfsAdapter> scan_sysfs_adapters(const std::string& root) {
    std::vector<SysfsAdapter> adapters;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        const auto number = kernel_number_of(entry.path().filename().string());
        if (!number) continue;
        if (const auto base = host_controller_base(contents(entry.path() / "name")))
            adapters.push_back({*number, *base});
    }
    std::sort(adapters.begin(), adapters.end(),
              [](const SysfsAdapter& a, const SysfsAdapter& b) { return a.kernel_number < b.kernel_number; });
    return adapters;
}

std::string client_name(int kernel_number, uint8_t device) {
    char name[24];
    std::snprintf(name, sizeof name, "%d-%04x", kernel_number, device);
    return name;
}

std::string bound_driver(const std::string& root, int kernel_number, uint8_t device) {
    std::error_code ec;
    const fs::path link = fs::path(root) / ("i2c-" + std::to_string(kernel_number)) /
                          client_name(kernel_number, device) / "driver";
    const fs::path target = fs::read_symlink(link, ec);
    return ec ? std::string() : target.filename().string();
}

}  // namespace vela::smbus
