#pragma once
// The registry file's text (its format is described in registry.cpp).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "registry_tree.h"

namespace vela::com::registry::detail {

struct ParseError {
    std::size_t line;  // from 1
    std::string reason;
};

// Adds the keys and values of `text` to `tree`, or says where the text is damaged.
std::optional<ParseError> parse_tree(std::string_view text, Tree& tree);
std::string format_tree(const Tree& tree);

}  // namespace vela::com::registry::detail
