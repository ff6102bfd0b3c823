#pragma once
// A server's type library, made from what the server already has: its classes (each with its
// default interface's description) and through them the member tables that IDispatch uses.
// Types come in the order of the classes, each class's interface first, then the class.

#include <span>
#include <string_view>

#include "vela/com/class_factory.h"
#include "vela/com/registry.h"
#include "vela/com/typeinfo.h"

namespace vela::com {

struct TypeLibraryDescription {
    GUID libid;
    std::string_view name;
    uint16_t major;
    uint16_t minor;
    std::span<const ServedClass> classes;
};

// A new type library object over `description`, counted in `counts` while it (or any of its
// type descriptions) is held.
HRESULT create_type_library(const TypeLibraryDescription& description, ServerCounts& counts,
                            ITypeLib** library /*out*/);

// What registration writes for the library, with `server_path` as the file that holds it.
registry::TypeLibEntry type_library_entry(const TypeLibraryDescription& description, const std::string& server_path);

// The work of a server's DllGetTypeLib.
inline HRESULT get_type_library(ITypeLib** library) {
    if (!library) return E_POINTER;
    *library = nullptr;
    return create_type_library(server_type_library(), server_counts, library);
}

// The type library's part of DllRegisterServer and DllUnregisterServer; `in_module` is any
// address inside the server.
inline HRESULT register_type_library(const void* in_module) {
    const std::string path = registry::module_path(in_module);
    if (path.empty()) return SELFREG_E_TYPELIB;
    return registry::register_type_library(type_library_entry(server_type_library(), path));
}

inline HRESULT unregister_type_library(const void* in_module) {
    const std::string path = registry::module_path(in_module);
    return registry::unregister_type_library(type_library_entry(server_type_library(), path));
}

}  // namespace vela::com
