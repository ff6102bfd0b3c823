#pragma once
// A JSON object that names a key twice parses, but only one of the values survives: a file with
// such an object is not what it claims to be.

#include <optional>
#include <string>
#include <string_view>

namespace evalapp::chip {

// The first key some object of `json` (well-formed JSON) names twice; nothing when none does.
std::optional<std::string> repeated_key(std::string_view json);

}  // namespace evalapp::chip
