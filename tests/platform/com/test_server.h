/*
 * Declares the test server's IGreeter interface and the constants that the server and its tests
 * share: the library's file name, the class, library and interface GUIDs, the ProgID, the
 * description, the library name, and the greeting text Greeting returns.
 */
#pragma once
// The test server's one class, as its clients see it.

#include "vela/com/unknown.h"
#include "vela/com/variant.h"

struct IGreeter : IUnknown {
    virtual HRESULT Greeting(BSTR* text /*out*/) = 0;
};

namespace vela::test_server {

inline constexpr const char* kFileName = "libvela_test_server.so";
inline constexpr CLSID kClsid = com::guid("{6F1D2C3B-0A4E-4B57-9C21-8D3E5F7A1B90}");
inline constexpr const char* kProgId = "VelaTest.Greeter.1";
inline constexpr const char* kDescription = "Vela test greeter";
inline constexpr GUID kLibid = com::guid("{0C7E9A55-3B1D-4F2A-8E6C-71D4B9A2F308}");
inline constexpr const char* kLibraryName = "Vela test server library";
inline constexpr IID IID_IGreeter = com::guid("{A1B2C3D4-E5F6-4789-9ABC-DEF012345678}");
inline constexpr const char* kGreeting = "hello from the test server";

}  // namespace vela::test_server
