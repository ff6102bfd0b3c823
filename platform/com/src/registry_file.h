#pragma once
// The registry file on disk. Failures set the error description, naming the file.

#include <string>

#include "registry_tree.h"
#include "vela/com/hresult.h"

namespace vela::com::registry::detail {

// A missing or empty file is an empty registry. REGDB_E_READREGDB when the file cannot be read
// or is damaged (the description gives the line).
HRESULT load_tree(const std::string& path, Tree& tree);
// Replaces the file at once: the text goes to a temporary file beside it, renamed over it.
// Creates the file's folder when missing. REGDB_E_WRITEREGDB on failure.
HRESULT save_tree(const std::string& path, const Tree& tree);

}  // namespace vela::com::registry::detail
