// The keys a server writes for its classes and type library. Each call is one change of the
// file, so a failure leaves no half-registered class behind.
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>

#include "registry_update.h"
#include "vela/com/error_info.h"
#include "vela/com/registry.h"

namespace vela::com::registry {
namespace {

using detail::Tree;

// Each class has one key under the root. Its InprocServer32, ProgID, TypeLib and Version subkeys
// all sit below it, so erasing this key removes them together.
std::string class_key(const CLSID& clsid) { return "CLSID\\" + to_string(clsid); }

std::string version_text(const TypeLibEntry& entry) {
    char version[16];
    // Both parts are written in hexadecimal, so major 1 and minor 10 give "1.a".
    std::snprintf(version, sizeof version, "%x.%x", unsigned(entry.major), unsigned(entry.minor));
    return version;
}

std::string type_library_key(const TypeLibEntry& entry) {
    return "TypeLib\\" + to_string(entry.libid) + "\\" + version_text(entry);
}

std::string interface_key(const IID& iid) { return "Interface\\" + to_string(iid); }

// Whether `key`'s TypeLib entry (default value of `key`\TypeLib) names this library.
bool names_library(const Tree& tree, const std::string& key, const GUID& libid) {
    // The empty name selects the key's default value. A missing key or value gives false, not an
    // error.
    const std::string* named = tree.find(key + "\\TypeLib", "");
    return named && parse_guid(*named) == libid;
}

// A ProgID is a single key name at the root.
bool is_valid_progid(const std::string& progid) {
    // An empty ProgID means the class has none. A backslash would make it a nested key rather than
    // a key at the root.
    return progid.empty() || (detail::is_valid_key(progid) && progid.find('\\') == std::string::npos);
}

// It is called before detail::update, so a refused entry never locks, reads or writes the file.
HRESULT refuse(const std::string& text) {
    set_error_description(text);
    return E_INVALIDARG;
}

}  // namespace

HRESULT register_class(const ClassEntry& entry) {
    if (!std::filesystem::path(entry.server_path).is_absolute())
        return refuse("the server path must be absolute: '" + entry.server_path + "'");
    if (!is_valid_progid(entry.progid)) return refuse("not a valid ProgID: '" + entry.progid + "'");
    const std::string key = class_key(entry.clsid);
    // The lambda always returns true, so update saves the file even when every value was already
    // present.
    return detail::update([&](Tree& tree) {
        tree.set(key, "", entry.description);
        tree.set(key + "\\InprocServer32", "", entry.server_path);
        tree.set(key + "\\InprocServer32", "ThreadingModel", "Apartment");
        if (!entry.progid.empty()) {
            tree.set(key + "\\ProgID", "", entry.progid);
            // This reverse entry maps the ProgID back to the class. unregister_class checks it
            // before removing the ProgID.
            tree.set(entry.progid + "\\CLSID", "", to_string(entry.clsid));
        }
        return true;
    });
}

HRESULT unregister_class(const ClassEntry& entry) {
    return detail::update([&](Tree& tree) {
        bool changed = tree.erase(class_key(entry.clsid));
        if (!entry.progid.empty() && is_valid_progid(entry.progid)) {
            // Another server may have taken the ProgID over since: then it is not ours to remove.
            const std::string* owner = tree.find(entry.progid + "\\CLSID", "");
            // The erase comes before `|| changed` so that short-circuiting can never skip it. The
            // same order is kept in every accumulation below.
            if (owner && parse_guid(*owner) == entry.clsid) changed = tree.erase(entry.progid) || changed;
        }
        return changed;
    });
}

HRESULT register_type_library(const TypeLibEntry& entry) {
    // Unlike register_class, the server path is optional here. When it is empty, only the name,
    // interfaces and classes are written.
    if (!entry.server_path.empty() && !std::filesystem::path(entry.server_path).is_absolute())
        return refuse("the server path must be absolute: '" + entry.server_path + "'");
    const std::string key = type_library_key(entry);
    const std::string libid = to_string(entry.libid);
    const std::string version = version_text(entry);
    return detail::update([&](Tree& tree) {
        bool changed = tree.set(key, "", entry.name);
        if (!entry.server_path.empty()) {
            changed = tree.set(key + "\\0\\linux", "", entry.server_path) || changed;
            changed = tree.set(key + "\\FLAGS", "", "0") || changed;
            const std::string folder = std::filesystem::path(entry.server_path).parent_path().string();
            // HELPDIR is the server's folder, so "/opt/vela/bin/libx.so" gives "/opt/vela/bin".
            changed = tree.set(key + "\\HELPDIR", "", folder) || changed;
        }
        for (const InterfaceEntry& i : entry.interfaces) {
            const std::string at = interface_key(i.iid);
            changed = tree.set(at, "", i.name) || changed;
            // These back-references are what names_library checks at unregistration.
            changed = tree.set(at + "\\TypeLib", "", libid) || changed;
            changed = tree.set(at + "\\TypeLib", "Version", version) || changed;
        }
        for (const CLSID& c : entry.classes) {
            // Only the TypeLib and Version subkeys are added. The class key's own entries are left
            // to register_class.
            changed = tree.set(class_key(c) + "\\TypeLib", "", libid) || changed;
            changed = tree.set(class_key(c) + "\\Version", "", version) || changed;
        }
        return changed;
    });
}

HRESULT unregister_type_library(const TypeLibEntry& entry) {
    return detail::update([&](Tree& tree) {
        bool changed = tree.erase(type_library_key(entry));
        // Entries another library has since taken over are not ours to remove.
        for (const InterfaceEntry& i : entry.interfaces) {
            const std::string at = interface_key(i.iid);
            if (names_library(tree, at, entry.libid)) changed = tree.erase(at) || changed;
        }
        for (const CLSID& c : entry.classes) {
            // The class key itself stays, since register_class owns it. Only the two subkeys
            // written above are removed.
            if (!names_library(tree, class_key(c), entry.libid)) continue;
            changed = tree.erase(class_key(c) + "\\TypeLib") || changed;
            changed = tree.erase(class_key(c) + "\\Version") || changed;
        }
        return changed;
    });
}

std::string module_path(const void* address) {
    Dl_info info{};
    // The result is "" when no loaded object contains `address` or its file name is empty.
    if (!dladdr(address, &info) || !info.dli_fname || !*info.dli_fname) return {};
    std::error_code error;
    // A relative name is resolved against the current directory and then normalized, so
    // "lib/../libx.so" becomes "<cwd>/libx.so". This matches the absolute path register_class
    // requires.
    const std::filesystem::path absolute = std::filesystem::absolute(info.dli_fname, error);
    return error ? std::string() : absolute.lexically_normal().string();
}

}  // namespace vela::com::registry
