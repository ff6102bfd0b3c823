#pragma once
// The SMBus base address the user may type for a chipset the SMBus service does not know:
// one to four hexadecimal digits, as I/O addresses run to 0xFFFF.

#include <QString>
#include <cstdint>
#include <optional>

namespace evalapp::search {

inline constexpr int kBaseAddressDigits = 4;

// The address, or nothing when the text is not one to four hexadecimal digits.
std::optional<int32_t> parse_base_address(const QString& text);

}  // namespace evalapp::search
