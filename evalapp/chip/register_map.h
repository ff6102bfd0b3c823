#pragma once
// The TMX7410's registers as the user sees them on the Read/Write tab: the 22 listed registers
// of the chip's table, each with its label, group and tooltip, in label order; the signed
// reading of temperature bytes; and the read/write address pairing.

#include <array>
#include <cstdint>
#include <string_view>

#include "tmx7410/register_table.h"

namespace evalapp::chip {

namespace reg = ::tmx7410::reg;  // the chip's register addresses and bits
using ::tmx7410::Access;
using ::tmx7410::BitNames;
using ::tmx7410::decode_temperature;  // 0x80 -> -128, 0xFF -> -1
using ::tmx7410::encode_temperature;  // -1 -> 0xFF; expects -128..127
namespace bit_names = ::tmx7410::bit_names;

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
    const ::tmx7410::Register* chip;  // the rest of what the chip's table says of it
};

inline constexpr int kRegisterCount = 22;

const std::array<RegisterEntry, kRegisterCount>& register_map();
// The entry of a label index; nothing outside 1..22.
const RegisterEntry* entry_for_label(int label_index);

// Whether the chip compares the register as a temperature (measured, limits, trip points):
// the tools read and write it in degrees.
bool holds_temperature(uint8_t address);
// Whether a written 1 clears some of its bits, so it reads back otherwise than written.
bool clears_on_one(const RegisterEntry& entry);

// Registers 3..8 are written at the address six higher; any other address stays.
void to_write_address(uint8_t& address);
void to_read_address(uint8_t& address);

}  // namespace evalapp::chip
