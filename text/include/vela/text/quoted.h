#pragma once
// A value from outside as a message shows it, in single quotes: control characters, bytes
// that are not UTF-8 and backslashes escaped (\n, \x1b, \\), so the text cannot move a
// terminal's cursor or split a line; past 200 characters it is cut, with "..." and the full
// length in bytes: 'abc...' (5000 bytes).

#include <string>
#include <string_view>

namespace vela::text {

std::string quoted(std::string_view value);

}  // namespace vela::text
