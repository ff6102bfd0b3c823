#pragma once
// The COM registry: the classes root (what Windows calls HKEY_CLASSES_ROOT) kept in small
// files. Reads see the user's file (the VELA_COM_REGISTRY setting) laid over the system's
// (VELA_COM_SYSTEM_REGISTRY), which every user reads and the package's installation writes; a
// value in the user's file hides the system's under the same key and name. Changes go to the
// user's file only (regsvr --system points them at the system's). Keys are backslash paths
// below the root ("CLSID\\{...}\\InprocServer32"), compared without regard to case; each holds a
// default value (name "") and named values, all text. Every call reads the files again, since
// another process (regsvr) may have changed them; every change rewrites the file at once.
//
// Failures set the error description (vela/com/error_info.h): a damaged or unreadable file is
// REGDB_E_READREGDB and a file that cannot be written (or is damaged, and so is left alone) is
// REGDB_E_WRITEREGDB, both naming the file. A damaged system file is said once on stderr and
// read as empty: lookups the user's file answers succeed, the others fail with
// REGDB_E_READREGDB naming it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vela/com/guid.h"
#include "vela/com/hresult.h"

namespace vela::com::registry {

// Creates the key (and the keys above it) when missing. E_INVALIDARG for an empty key or one
// with an empty part.
HRESULT set_value(std::string_view key, std::string_view name, std::string_view value);
std::optional<std::string> get_value(std::string_view key, std::string_view name = "");
// As get_value, telling an absent value (S_FALSE) from an unreadable registry (REGDB_E_READREGDB).
HRESULT read_value(std::string_view key, std::string_view name, std::string& value /*out*/);
// The key's values as (name, value), sorted by name.
std::vector<std::pair<std::string, std::string>> values(std::string_view key);
// The key, its subkeys and their values; S_OK when the key is absent.
HRESULT delete_tree(std::string_view key);
// The names of the key's direct subkeys, sorted; "" lists the keys at the root.
std::vector<std::string> subkeys(std::string_view key);

// Runs `work` as one change of the user's file: what it changes through this interface, on
// this thread, is kept in memory (and seen by its reads) and written in one go when it
// succeeds; when it fails, or the write does, the file stays as it was. The file is locked
// throughout. A server's whole registration goes through here (regsvr), so that a full disk
// leaves none of its classes behind. Returns what `work` returned, or the write's failure.
HRESULT change_as_one(const std::function<HRESULT()>& work);

// How a server registers a class:
//   CLSID\{clsid}                    default = description
//   CLSID\{clsid}\InprocServer32     default = server_path, ThreadingModel = "Apartment"
//   CLSID\{clsid}\ProgID             default = progid
//   <progid>\CLSID                   default = {clsid}
struct ClassEntry {
    CLSID clsid;
    std::string description;
    std::string progid;       // may be empty: no ProgID keys
    std::string server_path;  // absolute
};
// And its type library:
//   TypeLib\{libid}\<major>.<minor> (hexadecimal)   default = name
//   TypeLib\{libid}\<major>.<minor>\0\linux        default = server_path  (when one is given)
//   TypeLib\{libid}\<major>.<minor>\FLAGS           default = "0"
//   TypeLib\{libid}\<major>.<minor>\HELPDIR         default = the server's folder
// with the interfaces it describes (no proxy or stub entries: servers are only ever in-process)
//   Interface\{iid}                                 default = name
//   Interface\{iid}\TypeLib                         default = {libid}, Version = <major>.<minor>
// and the classes it describes
//   CLSID\{clsid}\TypeLib                           default = {libid}
//   CLSID\{clsid}\Version                           default = <major>.<minor>
struct InterfaceEntry {
    IID iid;
    std::string name;
};
struct TypeLibEntry {
    GUID libid;
    uint16_t major;
    uint16_t minor;
    std::string name;
    std::string server_path = {};  // absolute; "" writes no file keys
    std::vector<InterfaceEntry> interfaces = {};
    std::vector<CLSID> classes = {};
};

HRESULT register_class(const ClassEntry& entry);
// Removes CLSID\{clsid}, and <progid> when it still names this class.
HRESULT unregister_class(const ClassEntry& entry);
HRESULT register_type_library(const TypeLibEntry& entry);
// Removes the version's key, and the interface and class entries that still name this library.
HRESULT unregister_type_library(const TypeLibEntry& entry);

// The absolute path of the shared object holding `address` (any function or variable of it),
// so that a server can name its own file; "" when unknown.
std::string module_path(const void* address);

}  // namespace vela::com::registry
