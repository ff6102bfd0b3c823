// VariantChangeType: automation's coercions between the types a VARIANT here carries.
#include <cstring>

#include "coerce_scalar.h"
#include "vartypes.h"
#include "vela/com/dispatch.h"

using vela::com::detail::is_valid_vartype;
using vela::com::detail::to_number;
using vela::com::detail::to_text;
using vela::com::detail::value_size;

namespace {

bool is_valid_target(VARTYPE vt) { return vt == VT_VARIANT || (is_valid_vartype(vt) && !(vt & VT_BYREF)); }

// A by-value view of `source`: what a VT_BYREF variant points at, read without taking ownership.
// A VT_VARIANT reference is followed once, to a value or to a plain reference.
HRESULT dereference(const VARIANT& source, VARIANT& view, bool through_variant = false) {
    if (!is_valid_vartype(source.vt)) return DISP_E_BADVARTYPE;
    if (!(source.vt & VT_BYREF)) {
        view = source;
        return S_OK;
    }
    if (!source.byref) return E_INVALIDARG;
    const VARTYPE target = source.vt & ~VT_BYREF;
    if (target == VT_VARIANT) return through_variant ? DISP_E_BADVARTYPE : dereference(*source.pvarVal, view, true);
    VariantInit(&view);
    view.vt = target;
    std::memcpy(&view.llVal, source.byref, (target & VT_ARRAY) ? sizeof(SAFEARRAY*) : value_size(target));
    return S_OK;
}

// VT_DISPATCH <-> VT_UNKNOWN by QueryInterface; VT_EMPTY is a null pointer.
HRESULT to_interface(const VARIANT& from, VARTYPE vt, VARIANT& out) {
    IUnknown* object = nullptr;
    if (from.vt == VT_UNKNOWN)
        object = from.punkVal;
    else if (from.vt == VT_DISPATCH)
        object = from.pdispVal;
    else if (from.vt != VT_EMPTY)
        return DISP_E_TYPEMISMATCH;
    void* converted = nullptr;
    if (object && FAILED(object->QueryInterface(vt == VT_DISPATCH ? vela::com::IID_IDispatch : vela::com::IID_IUnknown,
                                                &converted)))
        return DISP_E_TYPEMISMATCH;
    if (vt == VT_DISPATCH)
        out.pdispVal = static_cast<IDispatch*>(converted);
    else
        out.punkVal = static_cast<IUnknown*>(converted);
    out.vt = vt;
    return S_OK;
}

HRESULT coerce(const VARIANT& from, uint16_t flags, VARTYPE vt, VARIANT& out) {
    if (from.vt == vt || vt == VT_VARIANT) return VariantCopy(&out, &from);
    if (((from.vt | vt) & VT_ARRAY) || from.vt == VT_NULL || from.vt == VT_ERROR) return DISP_E_TYPEMISMATCH;
    switch (vt) {
    case VT_UI1: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_BOOL: return to_number(from, vt, out);
    case VT_BSTR: return to_text(from, flags, out);
    case VT_UNKNOWN: case VT_DISPATCH: return to_interface(from, vt, out);
    default: return DISP_E_TYPEMISMATCH;
    }
}

}  // namespace

extern "C" HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, uint16_t flags, VARTYPE vt) {
    if (!destination || !source) return E_INVALIDARG;
    if (!is_valid_target(vt)) return DISP_E_BADVARTYPE;
    VARIANT value;
    HRESULT hr = dereference(*source, value);
    if (FAILED(hr)) return hr;
    // The result is built apart and the destination replaced last: it may be the source, and a
    // failure leaves it as it was.
    VARIANT result;
    VariantInit(&result);
    hr = coerce(value, flags, vt, result);
    if (FAILED(hr)) return hr;
    hr = VariantClear(destination);
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    *destination = result;
    return S_OK;
}
