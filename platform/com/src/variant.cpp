// VARIANT life cycle. A variant owns its BSTR, its array and one reference to its interface;
// a VT_BYREF variant owns nothing it points at.
#include <cstring>

#include "vartypes.h"
#include "vela/com/safearray.h"

using vela::com::detail::copy_value;
using vela::com::detail::is_valid_vartype;
using vela::com::detail::release_value;

namespace {

// Fills `copy` (a bitwise copy of `source`) with its own strings, arrays and references.
HRESULT take_own_contents(const VARIANT& source, VARIANT& copy) {
    if (source.vt & VT_BYREF) return S_OK;
    if (source.vt & VT_ARRAY) {
        copy.parray = nullptr;
        return source.parray ? SafeArrayCopy(source.parray, &copy.parray) : S_OK;
    }
    return copy_value(source.vt, &source.llVal, &copy.llVal);
}

}  // namespace

extern "C" {

void VariantInit(VARIANT* v) {
    if (v) std::memset(v, 0, sizeof *v);
}

HRESULT VariantClear(VARIANT* v) {
    if (!v) return E_INVALIDARG;
    if (!is_valid_vartype(v->vt)) return DISP_E_BADVARTYPE;
    if (v->vt & VT_BYREF) {
        // Points at the caller's storage: nothing to free.
    } else if (v->vt & VT_ARRAY) {
        const HRESULT hr = SafeArrayDestroy(v->parray);
        if (FAILED(hr)) return hr;
    } else {
        release_value(v->vt, &v->llVal);
    }
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* destination, const VARIANT* source) {
    if (!destination || !source) return E_INVALIDARG;
    if (destination == source) return S_OK;
    if (!is_valid_vartype(source->vt)) return DISP_E_BADVARTYPE;
    // Copy first and clear the destination last, so a failure leaves it as it was (and a source
    // held inside the destination survives until it is copied).
    VARIANT copy = *source;
    HRESULT hr = take_own_contents(*source, copy);
    if (FAILED(hr)) return hr;
    hr = VariantClear(destination);
    if (FAILED(hr)) {
        VariantClear(&copy);
        return hr;
    }
    *destination = copy;
    return S_OK;
}

}  // extern "C"
