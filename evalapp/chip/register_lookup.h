#pragma once
// Registers as scripts name them: by address in hexadecimal ("37", "0x37") or by the register
// map's caption or name in any case, blanks, dots and dashes aside ("Ext. Temp. High",
// "ext-temp-high", "Ext. Temp. high limit").

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chip/register_map.h"
#include "chip/wording.h"

namespace evalapp::chip {

// The map's entry for an address; null when the map has none.
const RegisterEntry* entry_at(uint8_t address);
// Throws a usage Failure naming the text when no register of the map answers to it.
const RegisterEntry& register_argument(std::string_view text, const Wording& wording);

// A name to type: the caption in lower case, its words joined by dashes ("ext-temp-high").
std::string key_of(const RegisterEntry& entry);
bool is_writable(const RegisterEntry& entry);
// The names of the bits set in `value`, bit 0 first.
std::vector<std::string> bits_set(const RegisterEntry& entry, uint8_t value);

}  // namespace evalapp::chip
