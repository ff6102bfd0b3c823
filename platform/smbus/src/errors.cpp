/*
 * Builds the service's failure texts and throws them as ServiceError. hex gives every number the
 * same look. Each [[noreturn]] helper writes one failure's sentence from the bus, device, register
 * and what is known to exist, so a failing path ends with a single call. what_there_is turns an
 * empty list of known bases or adapters into the caller's advice instead.
 */
#include "errors.h"

#include <cstdio>

namespace vela::smbus {

std::string hex(int64_t value) {
    char text[24];
    const auto bits = static_cast<unsigned long long>(value);
    // Example: -200 gives bits 2^64-200, and 0 - bits gives 200, printed as "-0xC8".
    const unsigned long long magnitude = value < 0 ? 0 - bits : bits;  // unsigned: no overflow at the minimum
    // The widest text is "-0x", 16 digits and the NUL, which is 20 bytes and fits in 24.
    std::snprintf(text, sizeof text, "%s0x%llX", value < 0 ? "-" : "", magnitude);
    return text;
}

void out_of_range(std::string_view what, int64_t value, int64_t low, int64_t high) {
    char range[32];
    // %02llX pads only to two digits, so checked_bus's range prints "(0x00-0x7FFFFFFF)", which is
    // 23 bytes and fits in 32.
    std::snprintf(range, sizeof range, "(0x%02llX-0x%02llX)", static_cast<unsigned long long>(low),
                  static_cast<unsigned long long>(high));
    throw ServiceError(std::string(what) + " " + hex(value) + " out of range " + range);
}

namespace {
// " (found at 0xF040, 0xB00)", or " (WHEN_NONE)" when nothing is known.
std::string what_there_is(std::string_view lead, const std::vector<std::string>& known, std::string_view when_none) {
    if (known.empty()) return " (" + std::string(when_none) + ")";
    std::string text = " (" + std::string(lead);
    // The lead is followed by a space before the first item and ", " before each later one.
    // ["0xF040", "0xB00"] gives " (found at 0xF040, 0xB00)".
    for (std::size_t i = 0; i < known.size(); ++i) text += (i ? ", " : " ") + known[i];
    return text + ")";
}
}  // namespace

void no_controller_at(int32_t base, const std::vector<int32_t>& known, std::string_view when_none) {
    std::vector<std::string> bases;
    // Bases go through hex, so 61504 appears as "0xF040".
    for (const int32_t b : known) bases.push_back(hex(b));
    throw ServiceError("no SMBus host controller at base " + hex(base) + what_there_is("found at", bases, when_none));
}

std::string adapter_label(std::string_view device_path, std::string_view name) {
    return std::string(device_path) + ", \"" + std::string(name) + "\"";
}

std::string adapter_entry(int number, std::string_view name) {
    return "i2c-" + std::to_string(number) + " \"" + std::string(name) + "\"";
}

void no_adapter(int number, const std::vector<std::string>& known, std::string_view when_none) {
    throw ServiceError("no I2C adapter i2c-" + std::to_string(number) + " on this machine" +
                       what_there_is("it has", known, when_none));
}

void transfer_failed(Transfer transfer, uint8_t device, uint8_t reg, std::string_view bus,
                     std::string_view reason) {
    // The register and device are printed in hex, for example "cannot write register 0x3E of
    // device 0x2E on ...".
    throw ServiceError(std::string("cannot ") + (transfer == Transfer::read ? "read" : "write") + " register " +
                       hex(reg) + " of device " + hex(device) + " on " + std::string(bus) + ": " +
                       std::string(reason));
}

}  // namespace vela::smbus
