#pragma once
// OsInfo: the operating-system information component (its own in-process server), reporting
// the system that GetVersionExA reports.

#include "vela/com/dispatch.h"
#include "vela/com/guid.h"

namespace vela::osinfo {
inline constexpr CLSID CLSID_OsInfo = com::guid("{9D4B7E13-5A2F-4C68-B1E0-3F7A2D6C9E85}");
// Its type library, VelaSystem 1.0.
inline constexpr GUID LIBID_VelaSystem = com::guid("{9D4B7E15-5A2F-4C68-B1E0-3F7A2D6C9E85}");
}

struct _OsInfo : IDispatch {
    static constexpr IID kIids[] = {vela::com::guid("{9D4B7E14-5A2F-4C68-B1E0-3F7A2D6C9E85}")};
    // The build number in decimal digits: the low 16 bits on the 9x family ("2222"), whole on NT.
    virtual HRESULT get_BuildNumber(BSTR* value) = 0;
    // "Win32" on the 9x family, "Windows NT" on the NT family.
    virtual HRESULT get_Platform(BSTR* value) = 0;
};
