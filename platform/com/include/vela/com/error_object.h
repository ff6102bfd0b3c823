#pragma once
// Rich error information as COM clients read it: a failing member leaves an IErrorInfo for the
// calling thread, which GetErrorInfo hands over (and clears); an object says through
// ISupportErrorInfo which of its interfaces do this. Every member of the library's classes
// clears the thread's error information on entry, so a success never leaves an old text behind.

#include <cstdint>

#include "vela/com/unknown.h"
#include "vela/com/variant.h"

struct IErrorInfo : IUnknown {
    virtual HRESULT GetGUID(GUID* interface_id /*out*/) = 0;
    virtual HRESULT GetSource(BSTR* source /*out*/) = 0;
    virtual HRESULT GetDescription(BSTR* description /*out*/) = 0;
    virtual HRESULT GetHelpFile(BSTR* help_file /*out*/) = 0;
    virtual HRESULT GetHelpContext(uint32_t* help_context /*out*/) = 0;
};

struct ISupportErrorInfo : IUnknown {
    // S_OK when the interface's members set error information, S_FALSE otherwise.
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID iid) = 0;
};

namespace vela::com {
inline constexpr IID IID_IErrorInfo = guid("{1CF2B120-547D-101B-8E65-08002B2BD119}");
inline constexpr IID IID_ISupportErrorInfo = guid("{DF0B3D60-548F-101B-8E65-08002B2BD119}");
}  // namespace vela::com

extern "C" {
// Replaces the calling thread's error information (null clears it); takes a reference.
HRESULT SetErrorInfo(uint32_t reserved, IErrorInfo* info);
// Hands the thread's error information to the caller, who releases it, and clears it;
// S_FALSE with null when there is none.
HRESULT GetErrorInfo(uint32_t reserved, IErrorInfo** info /*out*/);
}
