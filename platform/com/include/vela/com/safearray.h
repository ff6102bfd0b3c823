#pragma once
// What one-dimensional SAFEARRAYs need beyond variant.h: the feature flags and the calls that
// copy an array, lock it for direct access and read its bounds.

#include "vela/com/variant.h"

inline constexpr uint16_t FADF_HAVEVARTYPE = 0x0080;  // the element type sits before the descriptor
inline constexpr uint16_t FADF_BSTR = 0x0100;
inline constexpr uint16_t FADF_UNKNOWN = 0x0200;
inline constexpr uint16_t FADF_DISPATCH = 0x0400;
inline constexpr uint16_t FADF_VARIANT = 0x0800;

extern "C" {
// A deep copy: strings copied, interfaces AddRef'ed, variants copied.
HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy /*out*/);
// Locks the array (SafeArrayDestroy refuses a locked one) and hands out its elements.
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data /*out*/);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
// Bounds of dimension 1 (the only one): DISP_E_BADINDEX for any other.
HRESULT SafeArrayGetLBound(SAFEARRAY* array, uint32_t dimension, int32_t* bound /*out*/);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, uint32_t dimension, int32_t* bound /*out*/);
}
