// The library file's entry points: class factories for every class of the surface, its type
// library, and its registration (class identifiers, ProgIDs VelaCom.<Class>, this file, the
// VelaCom 2.1 type library with its interfaces).

#include "com/classes.h"
#include "vela/com/activation.h"
#include "vela/com/type_library.h"

namespace {

constexpr std::string_view kProgIdPrefix = "VelaCom";

// Any address inside this file, for the path registration writes.
const void* this_module() { return &kProgIdPrefix; }

}  // namespace

#define VELA_EXPORT extern "C" __attribute__((visibility("default")))

VELA_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    return vela::com::get_class_object(vela::velacom::served_classes(), clsid, iid, object);
}

VELA_EXPORT HRESULT DllCanUnloadNow() { return vela::com::can_unload_now(); }

VELA_EXPORT HRESULT DllGetTypeLib(ITypeLib** library) { return vela::com::get_type_library(library); }

VELA_EXPORT HRESULT DllRegisterServer() {
    const auto classes = vela::velacom::served_classes();
    if (const HRESULT hr = vela::com::register_server(classes, kProgIdPrefix, this_module()); FAILED(hr)) return hr;
    return vela::com::register_type_library(this_module());
}

VELA_EXPORT HRESULT DllUnregisterServer() {
    const HRESULT classes =
        vela::com::unregister_server(vela::velacom::served_classes(), kProgIdPrefix, this_module());
    const HRESULT library = vela::com::unregister_type_library(this_module());
    return FAILED(classes) ? classes : library;
}
