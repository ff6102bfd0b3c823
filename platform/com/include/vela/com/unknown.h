#pragma once
// The base interfaces. They are abstract classes with nothing but pure virtual members, so that
// an interface's function table is exactly its member order: IUnknown's three first, then
// IDispatch's four, then the interface's own.

#include <cstdint>

#include "vela/com/guid.h"
#include "vela/com/hresult.h"

using ULONG = uint32_t;
using BOOL = int32_t;

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** object /*out*/) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
};

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object /*out*/) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;
};

namespace vela::com {
inline constexpr IID IID_IUnknown = guid("{00000000-0000-0000-C000-000000000046}");
inline constexpr IID IID_IClassFactory = guid("{00000001-0000-0000-C000-000000000046}");
}  // namespace vela::com
