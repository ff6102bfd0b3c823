/*
 * Declares IDispatch and the structures its Invoke takes: a client turns member names into DISPIDs
 * with GetIDsOfNames, then calls a member through Invoke with its arguments packed as VARIANTs.
 */
#pragma once
// IDispatch: calling an interface's members by name, as automation clients do.

#include "vela/com/unknown.h"
#include "vela/com/variant.h"

using DISPID = int32_t;
using LCID = uint32_t;

struct ITypeInfo;

struct DISPPARAMS {
    VARIANTARG* rgvarg;  // arguments in reverse order
    DISPID* rgdispidNamedArgs;
    // Counts every entry of rgvarg, named ones included; rgdispidNamedArgs holds cNamedArgs
    // DISPIDs.
    uint32_t cArgs;
    uint32_t cNamedArgs;
};

struct EXCEPINFO {
    uint16_t wCode;
    uint16_t wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    uint32_t dwHelpContext;
    void* pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    SCODE scode;
};

// Single bits, so a caller may combine them; MemberKind in dispatch_table.h takes its values from
// these.
inline constexpr uint16_t DISPATCH_METHOD = 1;
inline constexpr uint16_t DISPATCH_PROPERTYGET = 2;
inline constexpr uint16_t DISPATCH_PROPERTYPUT = 4;
inline constexpr uint16_t DISPATCH_PROPERTYPUTREF = 8;
inline constexpr DISPID DISPID_UNKNOWN = -1;
// The named argument a property put carries for the value being assigned.
inline constexpr DISPID DISPID_PROPERTYPUT = -3;

struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(uint32_t* count /*out*/) = 0;
    virtual HRESULT GetTypeInfo(uint32_t index, LCID locale, ITypeInfo** info /*out*/) = 0;
    virtual HRESULT GetIDsOfNames(REFIID reserved, OLECHAR** names, uint32_t count, LCID locale,
                                  DISPID* ids /*out*/) = 0;
    // Dispatched in dispatch_table.h ignores `reserved` and `locale`.
    virtual HRESULT Invoke(DISPID member, REFIID reserved, LCID locale, uint16_t flags, DISPPARAMS* params,
                           VARIANT* result /*out*/, EXCEPINFO* exception /*out*/, uint32_t* bad_arg /*out*/) = 0;
};

namespace vela::com {
inline constexpr IID IID_IDispatch = guid("{00020400-0000-0000-C000-000000000046}");
inline constexpr IID IID_NULL = GUID{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
}  // namespace vela::com
