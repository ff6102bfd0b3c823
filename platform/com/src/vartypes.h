#pragma once
// What the runtime knows about each variant type: which combinations are valid, how big one
// value is, and how to copy and free the values that own something.

#include <cstddef>

#include "vela/com/variant.h"

namespace vela::com::detail {

// A type a VARIANT may carry: a known base type, with VT_ARRAY and VT_BYREF where allowed.
bool is_valid_vartype(VARTYPE vt);
// Bytes of one value of `base` (a type without VT_ARRAY or VT_BYREF); VT_VARIANT is a whole VARIANT.
std::size_t value_size(VARTYPE base);
// Frees what the value of type `base` at `value` owns: a BSTR, a reference, a VARIANT's contents.
void release_value(VARTYPE base, void* value);
// Copies the value of type `base` at `from` into `to` (zeroed memory or an empty VARIANT), deeply.
HRESULT copy_value(VARTYPE base, const void* from, void* to);

}  // namespace vela::com::detail
