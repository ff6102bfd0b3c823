#pragma once
// The values the two entry boxes of the register panel accept. An entry that is refused is
// never written: an empty box, a lone "0", a value above 255 and any character that is not
// a digit of the box's base.

#include <QString>
#include <cstdint>
#include <optional>

namespace evalapp::registers {

std::optional<uint8_t> hex_entry_value(const QString& text);  // digits 0-9, a-f, A-F
std::optional<uint8_t> decimal_entry_value(const QString& text);

}  // namespace evalapp::registers
