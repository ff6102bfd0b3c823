#pragma once
// Type information: a type library describes a server's interfaces and classes, and clients read
// it through ITypeLib and ITypeInfo, in the Windows layouts (TYPEATTR, FUNCDESC, ELEMDESC...).
//
// What this runtime describes: dual interfaces as TKIND_DISPATCH (their own members only,
// without the seven of IUnknown and IDispatch, which no description here covers, so cImplTypes
// is 0) and creatable classes as TKIND_COCLASS with one default interface. A FUNCDESC has the
// member's DISPID, its INVOKEKIND, its parameters' types in order (VT_PTR to the type for
// in-out, VT_PTR to VT_USERDEFINED for an interface of the same library), its result type
// (VT_VOID when none) and its flags. No variables, records, enumerations, modules or aliases;
// no default or optional parameters; no help files, help strings or type compilers. A member
// that has nothing to describe answers TYPE_E_ELEMENTNOTFOUND (GetVarDesc) or
// TYPE_E_BADMODULEKIND (DLL entries); one this runtime does not offer answers E_NOTIMPL.
// Structures handed out by Get...Attr and GetFuncDesc belong to the caller until it gives them
// back through the matching Release... member.

#include <cstdint>

#include "vela/com/dispatch.h"

using MEMBERID = DISPID;
using HREFTYPE = uint32_t;
inline constexpr MEMBERID MEMBERID_NIL = DISPID_UNKNOWN;

enum TYPEKIND : int32_t {
    TKIND_ENUM = 0,
    TKIND_RECORD = 1,
    TKIND_MODULE = 2,
    TKIND_INTERFACE = 3,
    TKIND_DISPATCH = 4,
    TKIND_COCLASS = 5,
    TKIND_ALIAS = 6,
    TKIND_UNION = 7,
};

enum FUNCKIND : int32_t {
    FUNC_VIRTUAL = 0,
    FUNC_PUREVIRTUAL = 1,
    FUNC_NONVIRTUAL = 2,
    FUNC_STATIC = 3,
    FUNC_DISPATCH = 4,
};

enum INVOKEKIND : int32_t {
    INVOKE_FUNC = DISPATCH_METHOD,
    INVOKE_PROPERTYGET = DISPATCH_PROPERTYGET,
    INVOKE_PROPERTYPUT = DISPATCH_PROPERTYPUT,
    INVOKE_PROPERTYPUTREF = DISPATCH_PROPERTYPUTREF,
};

// Members are called with the platform's one calling convention; descriptions say CC_STDCALL,
// as automation descriptions always do.
enum CALLCONV : int32_t { CC_CDECL = 1, CC_STDCALL = 4 };

// The word size of the system the library was built for: SYS_WIN32 for 32-bit, SYS_WIN64 for 64-bit.
enum SYSKIND : int32_t { SYS_WIN16 = 0, SYS_WIN32 = 1, SYS_MAC = 2, SYS_WIN64 = 3 };

inline constexpr uint16_t TYPEFLAG_FAPPOBJECT = 0x1;
inline constexpr uint16_t TYPEFLAG_FCANCREATE = 0x2;
inline constexpr uint16_t TYPEFLAG_FHIDDEN = 0x10;
inline constexpr uint16_t TYPEFLAG_FDUAL = 0x40;
inline constexpr uint16_t TYPEFLAG_FNONEXTENSIBLE = 0x80;
inline constexpr uint16_t TYPEFLAG_FOLEAUTOMATION = 0x100;
inline constexpr uint16_t TYPEFLAG_FDISPATCHABLE = 0x1000;

inline constexpr uint16_t FUNCFLAG_FRESTRICTED = 0x1;
inline constexpr uint16_t FUNCFLAG_FHIDDEN = 0x40;

inline constexpr uint16_t PARAMFLAG_NONE = 0;
inline constexpr uint16_t PARAMFLAG_FIN = 0x1;
inline constexpr uint16_t PARAMFLAG_FOUT = 0x2;

inline constexpr int32_t IMPLTYPEFLAG_FDEFAULT = 0x1;

struct TYPEDESC {
    union {
        TYPEDESC* lptdesc;  // VT_PTR: what it points at
        void* lpadesc;      // VT_CARRAY, never used here
        HREFTYPE hreftype;  // VT_USERDEFINED: for GetRefTypeInfo
    };
    VARTYPE vt;
};

struct PARAMDESC {
    void* pparamdescex;  // default values: never used here
    uint16_t wParamFlags;
};

struct IDLDESC {
    uintptr_t dwReserved;
    uint16_t wIDLFlags;
};

struct ELEMDESC {
    TYPEDESC tdesc;
    union {
        IDLDESC idldesc;
        PARAMDESC paramdesc;
    };
};

struct FUNCDESC {
    MEMBERID memid;
    SCODE* lprgscode;
    ELEMDESC* lprgelemdescParam;
    FUNCKIND funckind;
    INVOKEKIND invkind;
    CALLCONV callconv;
    int16_t cParams;
    int16_t cParamsOpt;
    int16_t oVft;
    int16_t cScodes;
    ELEMDESC elemdescFunc;  // the result
    uint16_t wFuncFlags;    // FUNCFLAG_*
};

struct TYPEATTR {
    GUID guid;
    LCID lcid;
    uint32_t dwReserved;
    MEMBERID memidConstructor;
    MEMBERID memidDestructor;
    OLECHAR* lpstrSchema;
    uint32_t cbSizeInstance;
    TYPEKIND typekind;
    uint16_t cFuncs;
    uint16_t cVars;
    uint16_t cImplTypes;
    uint16_t cbSizeVft;
    uint16_t cbAlignment;
    uint16_t wTypeFlags;
    uint16_t wMajorVerNum;
    uint16_t wMinorVerNum;
    TYPEDESC tdescAlias;
    IDLDESC idldescType;
};

struct TLIBATTR {
    GUID guid;
    LCID lcid;  // 0: neutral
    SYSKIND syskind;
    uint16_t wMajorVerNum;
    uint16_t wMinorVerNum;
    uint16_t wLibFlags;
};

struct VARDESC;  // variables are never described here
struct ITypeComp;
struct ITypeLib;

struct ITypeInfo : IUnknown {
    virtual HRESULT GetTypeAttr(TYPEATTR** attr /*out*/) = 0;
    virtual HRESULT GetTypeComp(ITypeComp** comp /*out*/) = 0;
    virtual HRESULT GetFuncDesc(uint32_t index, FUNCDESC** desc /*out*/) = 0;
    virtual HRESULT GetVarDesc(uint32_t index, VARDESC** desc /*out*/) = 0;
    // The member's name, then its parameters' names.
    virtual HRESULT GetNames(MEMBERID id, BSTR* names /*out*/, uint32_t max_names, uint32_t* count /*out*/) = 0;
    virtual HRESULT GetRefTypeOfImplType(uint32_t index, HREFTYPE* type /*out*/) = 0;
    virtual HRESULT GetImplTypeFlags(uint32_t index, int32_t* flags /*out*/) = 0;
    virtual HRESULT GetIDsOfNames(OLECHAR** names, uint32_t count, MEMBERID* ids /*out*/) = 0;
    // Calls the member on `instance`, an interface pointer of this type, through its IDispatch.
    virtual HRESULT Invoke(void* instance, MEMBERID id, uint16_t flags, DISPPARAMS* params, VARIANT* result /*out*/,
                           EXCEPINFO* exception /*out*/, uint32_t* bad_argument /*out*/) = 0;
    // MEMBERID_NIL: the type itself. Every out parameter may be null.
    virtual HRESULT GetDocumentation(MEMBERID id, BSTR* name /*out*/, BSTR* doc /*out*/, uint32_t* help_context /*out*/,
                                     BSTR* help_file /*out*/) = 0;
    virtual HRESULT GetDllEntry(MEMBERID id, INVOKEKIND kind, BSTR* dll /*out*/, BSTR* name /*out*/,
                                uint16_t* ordinal /*out*/) = 0;
    virtual HRESULT GetRefTypeInfo(HREFTYPE type, ITypeInfo** info /*out*/) = 0;
    virtual HRESULT AddressOfMember(MEMBERID id, INVOKEKIND kind, void** address /*out*/) = 0;
    // A coclass: a new object of the class, as CoCreateInstance makes it.
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object /*out*/) = 0;
    virtual HRESULT GetMops(MEMBERID id, BSTR* mops /*out*/) = 0;
    virtual HRESULT GetContainingTypeLib(ITypeLib** library /*out*/, uint32_t* index /*out*/) = 0;
    virtual void ReleaseTypeAttr(TYPEATTR* attr) = 0;
    virtual void ReleaseFuncDesc(FUNCDESC* desc) = 0;
    virtual void ReleaseVarDesc(VARDESC* desc) = 0;
};

struct ITypeLib : IUnknown {
    virtual uint32_t GetTypeInfoCount() = 0;
    virtual HRESULT GetTypeInfo(uint32_t index, ITypeInfo** info /*out*/) = 0;
    virtual HRESULT GetTypeInfoType(uint32_t index, TYPEKIND* kind /*out*/) = 0;
    virtual HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info /*out*/) = 0;
    virtual HRESULT GetLibAttr(TLIBATTR** attr /*out*/) = 0;
    virtual HRESULT GetTypeComp(ITypeComp** comp /*out*/) = 0;
    // Index -1: the library itself. Every out parameter may be null.
    virtual HRESULT GetDocumentation(int32_t index, BSTR* name /*out*/, BSTR* doc /*out*/,
                                     uint32_t* help_context /*out*/, BSTR* help_file /*out*/) = 0;
    // Whether a type or member has that name (any case); a found name is written back in its
    // own case. The hash is not needed here and ignored.
    virtual HRESULT IsName(OLECHAR* name /*in-out*/, uint32_t hash, BOOL* found /*out*/) = 0;
    // Up to *found types that have a member (id) or are themselves (MEMBERID_NIL) of that name;
    // *found becomes the number written.
    virtual HRESULT FindName(OLECHAR* name /*in-out*/, uint32_t hash, ITypeInfo** infos /*out*/, MEMBERID* ids /*out*/,
                             uint16_t* found /*in-out*/) = 0;
    virtual void ReleaseTLibAttr(TLIBATTR* attr) = 0;
};

namespace vela::com {
inline constexpr IID IID_ITypeInfo = guid("{00020401-0000-0000-C000-000000000046}");
inline constexpr IID IID_ITypeLib = guid("{00020402-0000-0000-C000-000000000046}");
}  // namespace vela::com

extern "C" {
// The registered type library `libid` of version major.minor or a later minor version:
// TypeLib\{libid}\<major>.<minor>\<lcid or 0>\linux names the server file, whose DllGetTypeLib
// hands it over. TYPE_E_LIBNOTREGISTERED when no such version is registered (or it names no
// file), TYPE_E_CANTLOADLIBRARY when the file does not load or lacks the entry; the reason is
// left in the error description.
HRESULT LoadRegTypeLib(REFGUID libid, uint16_t major, uint16_t minor, LCID lcid, ITypeLib** library /*out*/);

// The entry through which a server hands over its type library (a new reference).
HRESULT DllGetTypeLib(ITypeLib** library /*out*/);
}

using DllGetTypeLibFn = HRESULT (*)(ITypeLib** library);
