// Activation of in-process servers: CLSID\{clsid}\InprocServer32 names the server's file.
#include "vela/com/activation.h"

#include "server_loader.h"
#include "setting_guard.h"
#include "vela/com/bstr.h"
#include "vela/com/error_info.h"
#include "vela/com/registry.h"
#include "vela/kernel/settings.h"

namespace {

using vela::com::set_error_description;
using vela::com::to_string;

// Records text as the thread's error description and returns code, so a failure can be returned in
// one expression.
HRESULT fail(HRESULT code, const std::string& text) {
    set_error_description(text);
    return code;
}

// Where a lookup looked, for the texts of its failures.
std::string registry_files() {
    return vela::settings::com_registry_path() + " or " + vela::settings::com_system_registry_path();
}

// The registered server file of `clsid`.
HRESULT find_server_path(REFCLSID clsid, std::string& path) {
    const std::string key = "CLSID\\" + to_string(clsid) + "\\InprocServer32";
    // A failed read means an unreadable registry and is returned unchanged. S_FALSE means the key
    // has no default value.
    const HRESULT hr = vela::com::registry::read_value(key, "", path);
    if (FAILED(hr)) return hr;
    if (hr == S_FALSE)
        return fail(REGDB_E_CLASSNOTREG, "class " + to_string(clsid) + " is not registered: no " + key + " in " +
                                             registry_files());
    // A key that is present but has an empty default value is a separate failure from a missing
    // key.
    if (path.empty()) return fail(CO_E_DLLNOTFOUND, "class " + to_string(clsid) + " names no server file");
    return S_OK;
}

}  // namespace

extern "C" {

HRESULT CoGetClassObject(REFCLSID clsid, uint32_t context, void* /*reserved*/, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    vela::com::clear_error_description();
    // Only CLSCTX_INPROC_SERVER is served. A context without it fails before the registry is read.
    if (!(context & CLSCTX_INPROC_SERVER))
        return fail(REGDB_E_CLASSNOTREG, "class " + to_string(clsid) + ": only in-process servers exist here");
    std::string path;
    if (const HRESULT hr = vela::com::detail::setting_guarded([&] { return find_server_path(clsid, path); }); FAILED(hr))
        return hr;
    DllGetClassObjectFn entry = nullptr;
    if (const HRESULT hr = vela::com::detail::find_class_object_entry(path, entry); FAILED(hr)) return hr;
    // The server's entry fills object, and its result becomes this call's result.
    return entry(clsid, iid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, uint32_t context, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // Aggregation is refused before any lookup, leaving object null.
    if (outer) return fail(CLASS_E_NOAGGREGATION, "class " + to_string(clsid) + " cannot be aggregated");
    void* factory = nullptr;
    const HRESULT hr = CoGetClassObject(clsid, context, nullptr, vela::com::IID_IClassFactory, &factory);
    if (FAILED(hr)) return hr;
    auto* class_factory = static_cast<IClassFactory*>(factory);
    const HRESULT created = class_factory->CreateInstance(nullptr, iid, object);
    // The factory reference from CoGetClassObject is released whether or not CreateInstance
    // succeeded.
    class_factory->Release();
    return created;
}

HRESULT CLSIDFromProgID(const OLECHAR* progid, CLSID* clsid) {
    // Unlike the two calls above, a null argument here gives E_INVALIDARG, not E_POINTER.
    if (!progid || !clsid) return E_INVALIDARG;
    vela::com::clear_error_description();
    return vela::com::detail::setting_guarded([&] {
        const std::string name = vela::com::to_utf8(progid);
        std::string text;
        // A name with a backslash would form a different key path, so it counts as unregistered
        // (S_FALSE) without any read. For example, 'A\B' never reads 'A\B\CLSID'.
        const HRESULT hr = name.find('\\') == std::string::npos
                               ? vela::com::registry::read_value(name + "\\CLSID", "", text)
                               : S_FALSE;
        if (FAILED(hr)) return hr;  // an unreadable registry, or one no setting names
        if (hr != S_OK)
            return fail(CO_E_CLASSSTRING, "ProgID '" + name + "' is not registered in " + registry_files());
        // The default value must be in registry form, in either case. On any failure *clsid is
        // left untouched.
        const auto parsed = vela::com::parse_guid(text);
        if (!parsed)
            return fail(CO_E_CLASSSTRING, "ProgID '" + name + "' names a malformed class identifier '" + text + "'");
        *clsid = *parsed;
        return S_OK;
    });
}

}  // extern "C"
