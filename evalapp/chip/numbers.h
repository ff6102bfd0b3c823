#pragma once
// Numbers as engineers type them for i2c-tools: addresses in hexadecimal with or without 0x,
// values with 0x in hexadecimal and otherwise in decimal; and hexadecimal as messages show it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace evalapp::chip {

// "40", "0x40", "0X40" -> 0x40; nothing for anything else or above `max`.
std::optional<uint32_t> parse_hex(std::string_view text, uint32_t max);
// "0x50" -> 0x50, "80" -> 80 (leading zeros are decimal, not octal); nothing above `max`.
std::optional<uint32_t> parse_value(std::string_view text, uint32_t max);
// "-5", "+20", "85": whole degrees, -128 to 127.
std::optional<int> parse_celsius(std::string_view text);

// 0x3E -> "0x3E", with at least `digits` capital hexadecimal digits.
std::string hex(uint32_t value, int digits = 2);

}  // namespace evalapp::chip
