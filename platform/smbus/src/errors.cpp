#include "errors.h"

#include <cstdio>

namespace vela::smbus {

std::string hex(int64_t value) {
    char text[24];
    const auto bits = static_cast<unsigned long long>(value);
    const unsigned long long magnitude = value < 0 ? 0 - bits : bits;  // unsigned: no overflow at the minimum
    std::snprintf(text, sizeof text, "%s0x%llX", value < 0 ? "-" : "", magnitude);
    return text;
}

void out_of_range(std::string_view what, int64_t value, int64_t low, int64_t high) {
    char range[32];
    std::snprintf(range, sizeof range, "(0x%02llX-0x%02llX)", static_cast<unsigned long long>(low),
                  static_cast<unsigned long long>(high));
    throw ServiceError(std::string(what) + " " + hex(value) + " out of range " + range);
}

void no_controller_at(int32_t base, const std::vector<int32_t>& known, std::string_view when_none) {
    std::string text = "no SMBus host controller at base " + hex(base);
    if (known.empty()) {
        text += " (" + std::string(when_none) + ")";
    } else {
        text += " (found at";
        for (std::size_t i = 0; i < known.size(); ++i) text += (i ? ", " : " ") + hex(known[i]);
        text += ")";
    }
    throw ServiceError(text);
}

void transfer_failed(Transfer transfer, uint8_t device, uint8_t reg, std::string_view bus,
                     std::string_view reason) {
    throw ServiceError(std::string("cannot ") + (transfer == Transfer::read ? "read" : "write") + " register " +
                       hex(reg) + " of device " + hex(device) + " on " + std::string(bus) + ": " +
                       std::string(reason));
}

}  // namespace vela::smbus
