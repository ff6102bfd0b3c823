/*
 * Keeps one table of the base types a VARIANT may carry, each with the byte size of one value, and
 * builds validation, sizing, copying and freeing on that table. is_valid_vartype accepts only a
 * base found in the table, with at most VT_ARRAY and VT_BYREF added. value_size reads the size
 * from the same table. copy_value and release_value choose by base: a BSTR gets a fresh allocation
 * or is freed, an interface gets AddRef or Release, and a nested VARIANT goes through VariantCopy
 * or VariantClear. Any other base is copied as value_size plain bytes.
 */
#include "vartypes.h"

#include <cstring>

#include "vela/com/dispatch.h"

namespace vela::com::detail {
namespace {

struct TypeSize {
    VARTYPE base;
    std::size_t size;
};
// A base missing from this table fails is_valid_vartype and has a value_size of 0.
constexpr TypeSize kTypeSizes[] = {
    {VT_EMPTY, 0},           {VT_NULL, 0},       {VT_I2, 2},
    {VT_I4, 4},              {VT_R4, 4},         {VT_R8, 8},
    {VT_BSTR, sizeof(BSTR)}, {VT_ERROR, 4},      {VT_BOOL, 2},
    {VT_UI1, 1},             {VT_UNKNOWN, sizeof(IUnknown*)}, {VT_DISPATCH, sizeof(IDispatch*)},
    {VT_VARIANT, sizeof(VARIANT)},
};

const TypeSize* find_type(VARTYPE base) {
    for (const TypeSize& type : kTypeSizes)
        if (type.base == base) return &type;
    return nullptr;
}

// The interface pointer stored at `value`, seen as its IUnknown.
IUnknown* interface_at(VARTYPE base, const void* value) {
    // The pointer is read as IDispatch* and returned through the implicit conversion to IUnknown*,
    // so the bytes are never reinterpreted as a different pointer type.
    if (base == VT_DISPATCH) {
        IDispatch* dispatch;
        std::memcpy(&dispatch, value, sizeof dispatch);
        return dispatch;
    }
    IUnknown* unknown;
    std::memcpy(&unknown, value, sizeof unknown);
    return unknown;
}

}  // namespace

bool is_valid_vartype(VARTYPE vt) {
    const VARTYPE base = vt & VT_TYPEMASK;
    const VARTYPE modifiers = vt & ~VT_TYPEMASK;
    // Any modifier bit other than VT_ARRAY or VT_BYREF fails. For example, VT_I4 | VT_BYREF
    // passes, while an unknown base fails whatever its modifiers.
    if ((modifiers & ~(VT_ARRAY | VT_BYREF)) || !find_type(base)) return false;
    // VT_EMPTY | VT_ARRAY and VT_NULL | VT_BYREF are rejected.
    if (base == VT_EMPTY || base == VT_NULL) return modifiers == 0;
    if (base == VT_VARIANT) return modifiers != 0;  // a variant holds a variant only through a pointer or array
    return true;
}

std::size_t value_size(VARTYPE base) {
    const TypeSize* type = find_type(base);
    return type ? type->size : 0;
}

void release_value(VARTYPE base, void* value) {
    switch (base) {
    case VT_BSTR: {
        BSTR text;
        std::memcpy(&text, value, sizeof text);
        SysFreeString(text);
        break;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH:
        if (IUnknown* object = interface_at(base, value)) object->Release();
        break;
    case VT_VARIANT:
        VariantClear(static_cast<VARIANT*>(value));
        break;
    default:
        break;
    }
}

HRESULT copy_value(VARTYPE base, const void* from, void* to) {
    switch (base) {
    case VT_BSTR: {
        BSTR text;
        std::memcpy(&text, from, sizeof text);
        // A null BSTR copies as null. SysAllocStringLen with the stored length also keeps any
        // embedded NULs.
        BSTR copy = text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr;
        // On failure nothing has been written to `to`.
        if (text && !copy) return E_OUTOFMEMORY;
        std::memcpy(to, &copy, sizeof copy);
        return S_OK;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH:
        // The AddRef gives the copy its own reference, which release_value later gives back.
        if (IUnknown* object = interface_at(base, from)) object->AddRef();
        std::memcpy(to, from, value_size(base));
        return S_OK;
    case VT_VARIANT:
        return VariantCopy(static_cast<VARIANT*>(to), static_cast<const VARIANT*>(from));
    default:
        std::memcpy(to, from, value_size(base));
        return S_OK;
    }
}

}  // namespace vela::com::detail
