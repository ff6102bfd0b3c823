#pragma once
// VariantChangeType's conversions between numbers, booleans and text. `from` is a by-value
// variant (never VT_BYREF); `out` is an empty variant that receives the result on success.

#include "vela/com/variant.h"

namespace vela::com::detail {

// To VT_UI1, VT_I2, VT_I4, VT_R4, VT_R8 or VT_BOOL.
HRESULT to_number(const VARIANT& from, VARTYPE vt, VARIANT& out);
// To VT_BSTR; `flags` may ask for VARIANT_ALPHABOOL.
HRESULT to_text(const VARIANT& from, uint16_t flags, VARIANT& out);

}  // namespace vela::com::detail
