// Numbers pass through a double, which holds every value of the integer types exactly.
#include <cfloat>
#include <cmath>

#include "coerce_scalar.h"
#include "number_text.h"
#include "vela/com/bstr.h"
#include "vela/com/coercion.h"

namespace vela::com::detail {
namespace {

// Inclusive bounds for each integer target, kept as doubles so that a rounded value can be
// compared with them directly.
struct IntegerRange {
    VARTYPE vt;
    double lowest;
    double highest;
};
constexpr IntegerRange kIntegerRanges[] = {
    {VT_UI1, 0, 255},
    {VT_I2, -32768, 32767},
    {VT_I4, -2147483648.0, 2147483647.0},
};

// Automation rounds to the nearest integer, and a tie to the even one (2.5 -> 2, 3.5 -> 4).
double round_half_to_even(double value) {
    // Splits off the fraction: 2.7 gives below 2 and rest 0.7, so the result is 3. -2.5 gives
    // below -3 and rest 0.5, and since -3 is odd, the result is -2.
    const double below = std::floor(value);
    const double rest = value - below;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(below, 2.0) != 0)) return below + 1;
    return below;
}

// VT_EMPTY reads as 0, and a VT_BOOL reads as its stored value, with true being -1. Text is
// parsed, and any other type is a mismatch.
HRESULT read_number(const VARIANT& from, double& value) {
    switch (from.vt) {
    case VT_EMPTY: value = 0; return S_OK;
    case VT_UI1: value = from.bVal; return S_OK;
    case VT_I2: value = from.iVal; return S_OK;
    case VT_I4: value = from.lVal; return S_OK;
    case VT_R4: value = from.fltVal; return S_OK;
    case VT_R8: value = from.dblVal; return S_OK;
    case VT_BOOL: value = from.boolVal; return S_OK;
    // The view covers the BSTR's counted length, not just the text up to its first zero unit.
    case VT_BSTR: return parse_number(to_utf8(std::u16string_view(from.bstrVal, SysStringLen(from.bstrVal))), value);
    default: return DISP_E_TYPEMISMATCH;
    }
}

HRESULT store_integer(double value, VARTYPE vt, VARIANT& out) {
    // Rounding comes before the range test: 255.4 stores 255, but 255.5 rounds to 256 and
    // overflows VT_UI1.
    const double rounded = round_half_to_even(value);
    for (const IntegerRange& range : kIntegerRanges) {
        if (range.vt != vt) continue;
        if (!(rounded >= range.lowest && rounded <= range.highest)) return DISP_E_OVERFLOW;  // NaN too
        if (vt == VT_UI1) out.bVal = uint8_t(rounded);
        if (vt == VT_I2) out.iVal = int16_t(rounded);
        if (vt == VT_I4) out.lVal = int32_t(rounded);
        out.vt = vt;
        return S_OK;
    }
    // Reached only for a vt that has no row in kIntegerRanges.
    return DISP_E_TYPEMISMATCH;
}

HRESULT store_number(double value, VARTYPE vt, VARIANT& out) {
    switch (vt) {
    // Any nonzero value becomes VARIANT_TRUE, 0.4 and NaN included, because no rounding is applied
    // here.
    case VT_BOOL: out.boolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_R8: out.dblVal = value; break;
    case VT_R4:
        // Only finite values beyond the float range overflow; infinities and NaN convert as they
        // are.
        if (std::isfinite(value) && std::fabs(value) > FLT_MAX) return DISP_E_OVERFLOW;
        out.fltVal = float(value);
        break;
    default: return store_integer(value, vt, out);
    }
    out.vt = vt;
    return S_OK;
}

// Reals keep 7 significant digits for VT_R4 and 15 for VT_R8. to_text has already limited `from`
// to the types handled here.
std::string text_of(const VARIANT& from, uint16_t flags) {
    switch (from.vt) {
    case VT_UI1: return format_integer(from.bVal);
    case VT_I2: return format_integer(from.iVal);
    case VT_I4: return format_integer(from.lVal);
    case VT_R4: return format_real(from.fltVal, 7);
    case VT_R8: return format_real(from.dblVal, 15);
    case VT_BOOL:
        if (flags & VARIANT_ALPHABOOL) return from.boolVal ? "True" : "False";
        // Without VARIANT_ALPHABOOL, true is written as its numeric value, -1.
        return from.boolVal ? "-1" : "0";
    default: return {};  // VT_EMPTY
    }
}

}  // namespace

HRESULT to_number(const VARIANT& from, VARTYPE vt, VARIANT& out) {
    if (from.vt == VT_BOOL && vt == VT_UI1) {
        out.bVal = uint8_t(from.boolVal);  // automation keeps true's bits here: 255, not an overflow
        out.vt = vt;
        return S_OK;
    }
    // The words "True" and "False" are tried first. Other text falls through to the number parse,
    // where "-1" and "2" both give VARIANT_TRUE.
    if (from.vt == VT_BSTR && vt == VT_BOOL) {
        if (const auto word = parse_bool_word(to_utf8(from.bstrVal))) {
            out.boolVal = to_variant_bool(*word);
            out.vt = vt;
            return S_OK;
        }
    }
    double value;
    const HRESULT hr = read_number(from, value);
    return FAILED(hr) ? hr : store_number(value, vt, out);
}

HRESULT to_text(const VARIANT& from, uint16_t flags, VARIANT& out) {
    switch (from.vt) {
    case VT_EMPTY: case VT_UI1: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_BOOL: break;
    default: return DISP_E_TYPEMISMATCH;
    }
    // VT_EMPTY gives an empty string, which still allocates a zero-length BSTR, so null here means
    // only that the allocation failed.
    out.bstrVal = make_bstr(text_of(from, flags));
    if (!out.bstrVal) return E_OUTOFMEMORY;
    out.vt = VT_BSTR;
    return S_OK;
}

}  // namespace vela::com::detail
