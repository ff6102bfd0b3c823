#pragma once
// The TMX7410's registers as the user sees them: the 22 registers of the Read/Write tab with
// address, captions, access, bit names and group, in label order; the signed reading of
// temperature bytes; and the read/write address pairing.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "tmx7410/registers.h"

namespace evalapp::chip {

namespace reg = ::tmx7410::reg;  // the chip's register addresses and bits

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
