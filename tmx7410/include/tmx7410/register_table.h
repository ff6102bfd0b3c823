#pragma once
// What the TMX7410 is, register by register, written once: the virtual chip, the program's
// register map, the command-line tool and Python all read this table.

#include <array>
#include <cstdint>
#include <string_view>

#include "tmx7410/registers.h"

namespace tmx7410 {

enum class Access : uint8_t { read_only, read_write };

using BitNames = std::array<std::string_view, 8>;  // bit 0 first

namespace bit_names {
inline constexpr BitNames generic{"Bit 0", "Bit 1", "Bit 2", "Bit 3", "Bit 4", "Bit 5", "Bit 6", "Bit 7"};
inline constexpr BitNames revision{"Revision Bit 0", "Revision Bit 1", "Revision Bit 2", "Revision Bit 3",
                                   "Version Bit 0",  "Version Bit 1",  "Version Bit 2",  "Version Bit 3"};
// START is bit 7: the bit the chip converts with and Easy Setup sets.
inline constexpr BitNames configuration{"Reserved",   "INT Enable", "Reserved",   "Therm Limit Lock",
                                        "Soft RESET", "FAN OFF",    "GPI Invert", "START"};
inline constexpr BitNames interrupt{"Int.Temp.Error", "Flag1",          "Flag2",      "Int. THERM",
                                    "GPI Input",      "Ext.Temp Error", "Ext. THERM", "Ext Diode Fault"};
inline constexpr BitNames alert{"THERM Alert", "GPI Alert", "Undefined", "Undefined",
                                "Undefined",   "Undefined", "Undefined", "Undefined"};
inline constexpr BitNames remote_function{"R_RST",    "R_OFF",    "Reserved", "Reserved",
                                          "Reserved", "Reserved", "Reserved", "Reserved"};
inline constexpr BitNames fan_speed_ramp{"Ramp Enable", "Ramp Rate 0", "Ramp Rate 1", "Reserved",
                                         "Reserved",    "Reserved",    "Reserved",    "Reserved"};
}  // namespace bit_names

struct Register {
    uint8_t address;
    std::string_view key;      // how the tool and Python name it: "ext-temp-high"
    std::string_view caption;  // its label on the register panel
    std::string_view name;     // the panel's name for it once selected
    Access access;
    bool temperature;       // whole degrees C, signed: the chip compares it as a temperature
    uint8_t clears_on_one;  // the bits a written 1 clears (latched status); 0: plain bits
    uint8_t power_up;       // what it holds after power-up (the measured ones: until the first conversion)
    const BitNames* bits;
    bool listed;  // one of the registers the user picks from (the panel, dump, load)
};

namespace detail {
using enum Access;
using namespace reg;
using namespace bit_names;
inline constexpr bool kTemp = true, kRaw = false, kListed = true;

// Listed registers in the panel's label order; unlisted ones after them.
inline constexpr std::array<Register, 23> kRegisters{{
    {kCompanyId, "company-id", "Company ID", "Company ID", read_only, kRaw, 0, kCompanyIdValue, &generic, kListed},
    {kRevision, "revision", "Revision", "Revision", read_only, kRaw, 0, 0x20, &revision, kListed},
    {kConfiguration, "configuration", "Configuration", "Configuration", read_write, kRaw, 0, 0x01, &configuration,
     kListed},
    // Flag1 and Flag2 are plain; every other status bit latches until a 1 is written to it.
    {kInterruptStatus, "interrupt-status", "Interrupt Status", "Interrupt Status", read_write, kRaw, 0xF9, 0x00,
     &interrupt, kListed},
    {kInterruptMask, "interrupt-mask", "Interrupt Mask", "Interrupt Mask", read_write, kRaw, 0, 0x00, &interrupt,
     kListed},
    {kAlertStatus, "alert-status", "Alert Status ", "Alert Status", read_only, kRaw, 0, 0x00, &alert, kListed},
    {kLocalTrip, "local-temp-trip", "Local Temp. Trip", "Local temp. trip point", read_write, kTemp, 0, 100,
     &generic, kListed},
    {kRemoteTrip, "remote-temp-trip", "Remote Temp. Trip", "External temp. trip point", read_write, kTemp, 0, 85,
     &generic, kListed},
    {kDefaultLocalTrip, "default-local-temp-trip", "Default Local Temp. Trip", "Default local temp. trip point",
     read_only, kTemp, 0, 100, &generic, kListed},
    {kDefaultRemoteTrip, "default-remote-temp-trip", "Default Remote Temp. Trip",
     "Default external temp. trip point", read_only, kTemp, 0, 85, &generic, kListed},
    {kAnalogOutput, "analog-output", "Analog Output", "Analog Output", read_write, kRaw, 0, 0x00, &generic, kListed},
    {kExternalTemp2, "external-temp-2", "External Temp. 2", "External Temp 2 measured ", read_only, kTemp, 0, 0,
     &generic, kListed},
    {kExternalTemp, "external-temp", "External Temp.", "External Temp Measured", read_only, kTemp, 0, 0, &generic,
     kListed},
    {kInternalTemp, "internal-temp", "Internal Temp.", "Internal Temp. Measured", read_only, kTemp, 0, 0, &generic,
     kListed},
    {kExt2High, "ext-temp-2-high", "Ext. Temp. 2 High", "Ext. Temp. 2 high limit", read_write, kTemp, 0, 85,
     &generic, kListed},
    {kExt2Low, "ext-temp-2-low", "Ext. Temp. 2 Low", "Ext. Temp. 2 low limit", read_write, kTemp, 0, 0, &generic,
     kListed},
    {kExternalHigh, "ext-temp-high", "Ext. Temp. High", "Ext. Temp. high limit", read_write, kTemp, 0, 85,
     &generic, kListed},
    {kExternalLow, "ext-temp-low", "Ext. Temp.  Low", "Ext. Temp. low limit", read_write, kTemp, 0, 0, &generic,
     kListed},
    {kInternalHigh, "int-temp-high", "Int. Temp. High", "Internal Temp. high limit", read_write, kTemp, 0, 70,
     &generic, kListed},
    {kInternalLow, "int-temp-low", "Int. Temp. Low", "Internal Temp. low limit", read_write, kTemp, 0, 0, &generic,
     kListed},
    {kRemoteFunction, "remote-function", "Remote Function", "Remote Function", read_write, kRaw, 0, 0x00,
     &remote_function, kListed},
    {kFanSpeedRamp, "fan-speed-ramp-reg", "Fan Speed Ramp Reg", "Fan Speed Ramp", read_write, kRaw, 0, 0x00,
     &fan_speed_ramp, kListed},
    // Touched only by the legacy start-up: the chip has it, the user does not pick it.
    {kLegacyControl, "legacy-control", "Legacy Control", "Legacy Control", read_write, kRaw, 0, 0x00, &generic,
     false},
}};
}  // namespace detail

inline constexpr const std::array<Register, 23>& registers() { return detail::kRegisters; }

// The register at `address`; nothing where the chip has none.
inline constexpr const Register* register_at(uint8_t address) {
    for (const Register& r : detail::kRegisters)
        if (r.address == address) return &r;
    return nullptr;
}

// The register at an address the table holds, found while compiling.
consteval const Register& known_register(uint8_t address) {
    for (const Register& r : detail::kRegisters)
        if (r.address == address) return r;
    throw "no TMX7410 register at this address";
}

// Temperature bytes: whole degrees C, signed 8-bit two's complement.
inline constexpr int decode_temperature(uint8_t byte) { return byte >= 128 ? int(byte) - 256 : int(byte); }
// Expects -128..127.
inline constexpr uint8_t encode_temperature(int celsius) { return uint8_t(celsius < 0 ? 256 + celsius : celsius); }

}  // namespace tmx7410
