// LoadRegTypeLib: the registered type library of a version, handed over by its server.
#include <cstdio>
#include <optional>
#include <string>

#include "server_loader.h"
#include "setting_guard.h"
#include "vela/com/bstr.h"
#include "vela/com/error_info.h"
#include "vela/com/registry.h"
#include "vela/com/typeinfo.h"
#include "vela/kernel/settings.h"

namespace {

using vela::com::to_string;
namespace registry = vela::com::registry;

HRESULT fail(HRESULT code, const std::string& text) {
    vela::com::set_error_description(text);
    return code;
}

// "2.1" (hexadecimal parts) as major and minor.
std::optional<std::pair<unsigned, unsigned>> parse_version(const std::string& text) {
    unsigned major = 0, minor = 0;
    int used = 0;
    if (std::sscanf(text.c_str(), "%x.%x%n", &major, &minor, &used) != 2 || std::size_t(used) != text.size())
        return std::nullopt;
    return std::pair{major, minor};
}

// The key of the registered version: the same major version, the highest minor not below `minor`.
std::optional<std::string> find_version(const std::string& library_key, uint16_t major, uint16_t minor) {
    std::optional<std::string> best;
    unsigned best_minor = 0;
    for (const std::string& version : registry::subkeys(library_key)) {
        const auto parsed = parse_version(version);
        if (!parsed || parsed->first != major || parsed->second < minor) continue;
        if (!best || parsed->second > best_minor) {
            best = library_key + "\\" + version;
            best_minor = parsed->second;
        }
    }
    return best;
}

// The file of the version for the locale, else the neutral one.
std::optional<std::string> find_file(const std::string& version_key, LCID lcid) {
    char locale[16];
    std::snprintf(locale, sizeof locale, "%x", unsigned(lcid));
    for (const std::string& at : {std::string(locale), std::string("0")})
        if (auto path = registry::get_value(version_key + "\\" + at + "\\linux"); path && !path->empty()) return path;
    return std::nullopt;
}

std::string version_name(unsigned major, unsigned minor) {
    return std::to_string(major) + "." + std::to_string(minor);
}

// A registry entry can name any server's file; what it hands over is taken only when it is the
// library asked for: the same LIBID and major version, a minor version not below the one asked.
HRESULT check_identity(ITypeLib& library, REFGUID libid, uint16_t major, uint16_t minor, const std::string& path) {
    TLIBATTR* attr = nullptr;
    if (const HRESULT hr = library.GetLibAttr(&attr); FAILED(hr))
        return fail(TYPE_E_CANTLOADLIBRARY, "the type library in " + path + " does not describe itself");
    const bool same = attr->guid == libid && attr->wMajorVerNum == major && attr->wMinorVerNum >= minor;
    const std::string found = to_string(attr->guid) + " version " + version_name(attr->wMajorVerNum, attr->wMinorVerNum);
    library.ReleaseTLibAttr(attr);
    if (same) return S_OK;
    BSTR name = nullptr;
    library.GetDocumentation(-1, &name, nullptr, nullptr, nullptr);
    const std::string found_name = name ? vela::com::to_utf8(name) : std::string("?");
    SysFreeString(name);
    return fail(TYPE_E_LIBNOTREGISTERED, "type library " + to_string(libid) + " version " + version_name(major, minor) +
                                             " is registered with " + path + ", which holds another library, " +
                                             found_name + " " + found + ": register its own server again (regsvr)");
}

HRESULT load_registered(REFGUID libid, uint16_t major, uint16_t minor, LCID lcid, ITypeLib** library) {
    // Both files are named before a lookup that finds nothing can say "not registered".
    vela::settings::com_registry_path();
    vela::settings::com_system_registry_path();
    const std::string library_key = "TypeLib\\" + to_string(libid);
    const auto version_key = find_version(library_key, major, minor);
    if (!version_key)
        return fail(TYPE_E_LIBNOTREGISTERED, "type library " + to_string(libid) + " version " +
                                                 version_name(major, minor) + " is not registered in " +
                                                 vela::settings::com_registry_path());
    const auto path = find_file(*version_key, lcid);
    if (!path) return fail(TYPE_E_LIBNOTREGISTERED, "no file is registered for " + *version_key);
    void* entry = nullptr;
    if (FAILED(vela::com::detail::find_server_entry(*path, "DllGetTypeLib", entry)))
        return TYPE_E_CANTLOADLIBRARY;  // the reason is in the error description
    ITypeLib* loaded = nullptr;
    if (const HRESULT hr = reinterpret_cast<DllGetTypeLibFn>(entry)(&loaded); FAILED(hr)) return hr;
    if (!loaded) return fail(TYPE_E_CANTLOADLIBRARY, "the server " + *path + " handed over no type library");
    if (const HRESULT hr = check_identity(*loaded, libid, major, minor, *path); FAILED(hr)) {
        loaded->Release();
        return hr;
    }
    *library = loaded;
    return S_OK;
}

}  // namespace

extern "C" HRESULT LoadRegTypeLib(REFGUID libid, uint16_t major, uint16_t minor, LCID lcid, ITypeLib** library) {
    if (!library) return E_INVALIDARG;
    *library = nullptr;
    vela::com::clear_error_description();
    return vela::com::detail::setting_guarded([&] { return load_registered(libid, major, minor, lcid, library); });
}
