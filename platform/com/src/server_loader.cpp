/*
 * Loads in-process server libraries and looks up their exports. load_server keeps one handle per
 * path in a table behind a mutex, so each library loads once and is never closed.
 * find_server_entry resolves a named export from that handle. find_class_object_entry asks for
 * DllGetClassObject and casts it to the function type. Both loading and lookup failures set the
 * error description before returning.
 */
#include "server_loader.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "vela/com/error_info.h"
#include "vela/kernel/library_file.h"

namespace vela::com::detail {
namespace {

HRESULT load_server(const std::string& path, void*& handle) {
    static std::mutex mutex;
    static std::map<std::string, void*> loaded;  // one handle per path, never closed
    // The lookup and the load happen under one lock, so two threads asking for the same path share
    // one handle.
    const std::lock_guard lock(mutex);
    if (const auto found = loaded.find(path); found != loaded.end()) {
        handle = found->second;
        return S_OK;
    }
    std::string problem;
    handle = kernel::load_library(path, RTLD_NOW, problem);
    if (!handle) {
        set_error_description("cannot load the in-process server " + path + ": " + problem);
        return CO_E_DLLNOTFOUND;
    }
    loaded.emplace(path, handle);
    return S_OK;
}

}  // namespace

HRESULT find_server_entry(const std::string& path, const char* name, void*& entry) {
    void* handle = nullptr;
    if (const HRESULT hr = load_server(path, handle); FAILED(hr)) return hr;
    entry = dlsym(handle, name);
    if (!entry) {
        set_error_description("the in-process server " + path + " has no entry " + name);
        return CO_E_ERRORINDLL;
    }
    return S_OK;
}

HRESULT find_class_object_entry(const std::string& path, DllGetClassObjectFn& entry) {
    void* found = nullptr;
    const HRESULT hr = find_server_entry(path, "DllGetClassObject", found);
    // The cast runs even on failure, when `found` is null, so `entry` is then null as well.
    entry = reinterpret_cast<DllGetClassObjectFn>(found);
    return hr;
}

}  // namespace vela::com::detail
