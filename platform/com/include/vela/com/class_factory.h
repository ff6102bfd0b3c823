#pragma once
// The parts of an in-process server that every server has: a class factory per class, and the
// four entry points' work over the server's table of classes.

#include <span>
#include <string>
#include <string_view>

#include "vela/com/dispatch_table.h"
#include "vela/com/error.h"
#include "vela/com/error_info.h"
#include "vela/com/object.h"
#include "vela/com/registry.h"
#include "vela/com/single_interface.h"

namespace vela::com {

// Makes a new object of a class; throws Error when it cannot.
using Creator = ComPtr<IUnknown> (*)();

struct ServedClass {
    CLSID clsid;
    std::string_view name;  // also the ProgID's second part
    Creator create;
    InterfaceDescription interface;  // the default one, which the class's type description names
};

template <class T>
ComPtr<IUnknown> create_object() {
    return ComPtr<IUnknown>(make_object<T>()->unknown());
}

class ClassFactory final : public SingleInterface<IClassFactory, IID_IClassFactory> {
public:
    explicit ClassFactory(Creator create) : create_(create) {}

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        clear_error_description();
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        try {
            const ComPtr<IUnknown> object = create_();
            return object->QueryInterface(iid, out);
        } catch (const std::exception& e) {
            return failure_of(e);
        } catch (...) {
            return E_UNEXPECTED;
        }
    }
    HRESULT LockServer(BOOL lock) override {
        server_counts.locks += lock ? 1 : -1;
        return S_OK;
    }

private:
    Creator create_;
};

inline HRESULT get_class_object(std::span<const ServedClass> classes, REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    for (const ServedClass& c : classes) {
        if (!(c.clsid == clsid)) continue;
        ComPtr<ClassFactory> factory(new ClassFactory(c.create));
        return factory->QueryInterface(iid, out);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

inline HRESULT can_unload_now() {
    return server_counts.objects == 0 && server_counts.locks == 0 ? S_OK : S_FALSE;
}

inline registry::ClassEntry class_entry(const ServedClass& c, std::string_view prefix, const std::string& path) {
    const std::string progid = std::string(prefix) + "." + std::string(c.name);
    return registry::ClassEntry{c.clsid, progid, progid, path};
}

// Enters every class (identifier, ProgID prefix.Name, this server's file) in the registry.
inline HRESULT register_server(std::span<const ServedClass> classes, std::string_view prefix, const void* in_module) {
    const std::string path = registry::module_path(in_module);
    if (path.empty()) return SELFREG_E_CLASS;
    for (const ServedClass& c : classes)
        if (const HRESULT hr = registry::register_class(class_entry(c, prefix, path)); FAILED(hr)) return hr;
    return S_OK;
}

inline HRESULT unregister_server(std::span<const ServedClass> classes, std::string_view prefix, const void* in_module) {
    const std::string path = registry::module_path(in_module);
    HRESULT result = S_OK;
    for (const ServedClass& c : classes)
        if (const HRESULT hr = registry::unregister_class(class_entry(c, prefix, path)); FAILED(hr)) result = hr;
    return result;
}

}  // namespace vela::com
