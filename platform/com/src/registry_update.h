#pragma once
// Changing the registry file: read it, change the tree, write it back when anything changed.

#include <functional>

#include "registry_tree.h"
#include "vela/com/hresult.h"

namespace vela::com::registry::detail {

// `change` returns whether it changed the tree. The file stays locked from the read to the write,
// so changes made at the same time elsewhere are not lost. A damaged or unreadable file is not
// overwritten: REGDB_E_WRITEREGDB, with the reason in the error description.
HRESULT update(const std::function<bool(Tree&)>& change);

}  // namespace vela::com::registry::detail
