#pragma once
// Numbers in the tool's arguments: the core's parsers (chip/numbers.h), with a bad one a usage
// error naming the argument and its range.

#include <cstdint>
#include <string>
#include <string_view>

#include "chip/numbers.h"

namespace evalapp::cli {

using chip::hex;
using chip::parse_celsius;
using chip::parse_hex;
using chip::parse_value;

uint32_t hex_argument(std::string_view text, uint32_t max, const std::string& what);
uint32_t value_argument(std::string_view text, uint32_t max, const std::string& what);

}  // namespace evalapp::cli
