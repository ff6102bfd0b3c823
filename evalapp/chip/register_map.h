#pragma once
// The TMX7410's registers as the user sees them: the 22 registers of the Read/Write tab with
// address, captions, access, bit names and group, in label order; the chip's register
// addresses; the signed reading of temperature bytes; and the read/write address pairing.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace evalapp::chip {

namespace reg {
inline constexpr uint8_t kLegacyControl = 0x15;
inline constexpr uint8_t kAnalogOutput = 0x19;  // fan drive
inline constexpr uint8_t kExternalTemp = 0x26;
inline constexpr uint8_t kInternalTemp = 0x27;
inline constexpr uint8_t kExternalHigh = 0x37;
inline constexpr uint8_t kExternalLow = 0x38;
inline constexpr uint8_t kInternalHigh = 0x39;
inline constexpr uint8_t kInternalLow = 0x3A;
inline constexpr uint8_t kCompanyId = 0x3E;
inline constexpr uint8_t kRevision = 0x3F;
inline constexpr uint8_t kConfiguration = 0x40;
inline constexpr uint8_t kInterruptStatus = 0x41;
inline constexpr uint8_t kInterruptMask = 0x43;
inline constexpr uint8_t kCompanyIdValue = 0x41;  // what identifies a TMX7410
inline constexpr uint8_t kStartBit = 0x80;        // configuration: "START"
}  // namespace reg

enum class Access { read_only, read_write };

using BitNames = std::array<std::string_view, 8>;  // bit 0 first

namespace bit_names {
extern const BitNames generic, revision, configuration, interrupt, alert, remote_function, fan_speed_ramp;
}

struct RegisterEntry {
    int label_index;  // 1..22, the key and the order of every scan
    uint8_t address;
    std::string_view panel_caption;
    std::string_view current_name;
    Access access;
    const BitNames* bit_names;
    std::string_view group;  // caption of the frame that holds the label
    bool visible;
    std::string_view tooltip;  // empty: none
};

inline constexpr int kRegisterCount = 22;
inline constexpr int kInterruptStatusLabel = 4;

const std::array<RegisterEntry, kRegisterCount>& register_map();
// The entry of a label index; nothing outside 1..22.
const RegisterEntry* entry_for_label(int label_index);

// Temperature bytes: whole degrees C, signed 8-bit two's complement.
// The registers read that way: the measured temperatures and their limits.
bool holds_temperature(uint8_t address);
int decode_temperature(uint8_t byte);     // 0x80 -> -128, 0xFF -> -1
uint8_t encode_temperature(int celsius);  // -1 -> 0xFF; expects -128..127

// Registers 3..8 are written at the address six higher; any other address stays.
void to_write_address(uint8_t& address);
void to_read_address(uint8_t& address);

}  // namespace evalapp::chip
