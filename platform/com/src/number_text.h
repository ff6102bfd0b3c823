#pragma once
// Numbers and booleans as automation writes and reads them in text, independent of the
// process's C locale (Qt sets it from the environment): '.' is the decimal point.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vela/com/hresult.h"

namespace vela::com::detail {

// Blanks around the number, then either a sign, decimal digits with an optional fraction and
// exponent, or "&H" / "&O" and hexadecimal / octal digits (their unsigned value).
// S_OK, DISP_E_TYPEMISMATCH for anything else, DISP_E_OVERFLOW beyond the range of a double.
HRESULT parse_number(std::string_view text, double& value /*out*/);
// "True" / "False" in any case, blanks around them allowed.
std::optional<bool> parse_bool_word(std::string_view text);

std::string format_integer(int64_t value);
// Up to `digits` significant digits; an exponent as "1E+20" when the number needs one.
std::string format_real(double value, int digits);

}  // namespace vela::com::detail
