#pragma once
// Creating objects of in-process servers: the registry names the server's file for a class
// identifier, the runtime loads it and asks its DllGetClassObject for a class factory.

#include <cstdint>

#include "vela/com/guid.h"
#include "vela/com/hresult.h"
#include "vela/com/unknown.h"
#include "vela/com/variant.h"

inline constexpr uint32_t CLSCTX_INPROC_SERVER = 0x1;
inline constexpr uint32_t CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr uint32_t CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr uint32_t CLSCTX_REMOTE_SERVER = 0x10;
inline constexpr uint32_t CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER |
                                       CLSCTX_REMOTE_SERVER;

// Each call clears the calling thread's error description first (vela/com/error_info.h); a
// failure leaves its reason there: the class and registry file, the server file and dlerror(),
// or the missing entry.
extern "C" {
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, uint32_t context, REFIID iid, void** object /*out*/);
HRESULT CoGetClassObject(REFCLSID clsid, uint32_t context, void* reserved, REFIID iid, void** object /*out*/);
HRESULT CLSIDFromProgID(const OLECHAR* progid, CLSID* clsid /*out*/);

// The four entries every in-process server exports with C linkage. Declared here so that a
// server's definitions are checked against them; the runtime finds them with dlsym.
HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object /*out*/);
HRESULT DllCanUnloadNow();
HRESULT DllRegisterServer();
HRESULT DllUnregisterServer();
}

using DllGetClassObjectFn = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();
