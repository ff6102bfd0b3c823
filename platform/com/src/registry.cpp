// The COM registry, kept in one file. Its format is UTF-8 text, one item a line, close to the .reg
// files of Windows:
//
//   ; COM registry: the classes root, written by libvelacom
//   [CLSID\{6F1D2C3B-0A4E-4B57-9C21-8D3E5F7A1B90}]
//   @="Vela test class"
//   [CLSID\{6F1D2C3B-0A4E-4B57-9C21-8D3E5F7A1B90}\InprocServer32]
//   @="/opt/vela/bin/libvela_test_server.so"
//   "ThreadingModel"="Apartment"
//
// - "[path]" starts a key: its full path from the root as written, unquoted (keys hold no control
//   characters). The value lines after it are its values; a key may have none. The keys above a
//   listed key exist without being listed.
// - @="text" is the key's default value, "name"="text" a named value.
// - In quotes, \\ \" \n \r \t and \xHH stand for a backslash, a double quote, a line feed, a
//   carriage return, a tab and any other control byte; other bytes stand for themselves.
// - Blank lines and lines starting with ';' are ignored, as are blanks around a line and the
//   carriage return of a CRLF line end.
// Any other line makes the file damaged: reads fail naming the file and the line, and writes
// refuse to overwrite it, so that a hand-edit gone wrong loses nothing.
//
// Reads see two files as one: the user's (VELA_COM_REGISTRY) laid over the system's
// (VELA_COM_SYSTEM_REGISTRY, written when the package is installed), a value of the user's
// taking the place of the system's under the same key and name. Changes go to the user's file.
// A system file that cannot be read is said once on stderr and left out: what the user's file
// holds is still found, and only a lookup it cannot answer fails, naming the system file.
#include "vela/com/registry.h"

#include <mutex>

#include "registry_file.h"
#include "registry_update.h"
#include "setting_guard.h"
#include "vela/com/error_info.h"
#include "vela/kernel/settings.h"

namespace vela::com::registry {
namespace {

using detail::Tree;

// The changes of a running change_as_one on this thread, not yet written, and whether any
// changed the tree.
thread_local Tree* pending_changes = nullptr;
thread_local bool pending_changed = false;

// Why the system's file was left out of the last read: "" when it was read.
thread_local std::string system_damage;

// A damaged system file must not stop a user whose own file has everything, and it is said
// once in the process's life, not at every lookup.
void report_system_damage(const std::string& damage) {
    static std::once_flag reported;
    std::call_once(reported, [&] {
        settings::warn("VELA_COM_SYSTEM_REGISTRY", damage + "; reading the user's COM registry alone");
    });
}

HRESULT read_tree(Tree& tree) {
    return com::detail::setting_guarded([&] {
        system_damage.clear();
        if (FAILED(detail::load_tree(settings::com_system_registry_path(), tree))) {
            system_damage = error_description();
            report_system_damage(system_damage);
            tree = Tree();
        }
        Tree user;
        if (pending_changes)
            user = *pending_changes;
        else if (const HRESULT hr = detail::load_tree(settings::com_registry_path(), user); FAILED(hr))
            return hr;
        tree.overlay(user);
        return S_OK;
    });
}

// The user's file, as VELA_COM_REGISTRY names it.
HRESULT user_file(std::string& path) {
    return com::detail::setting_guarded([&] { return path = settings::com_registry_path(), S_OK; });
}

HRESULT invalid_key(std::string_view key) {
    set_error_description("not a valid registry key: '" + std::string(key) + "'");
    return E_INVALIDARG;
}

}  // namespace

HRESULT detail::update(const std::function<bool(Tree&)>& change) {
    if (pending_changes) {
        pending_changed = change(*pending_changes) || pending_changed;
        return S_OK;
    }
    std::string path;
    if (const HRESULT hr = user_file(path); FAILED(hr)) return hr;
    return run_locked(path, [&] {
        Tree tree;
        if (FAILED(load_tree(path, tree))) {
            set_error_description(error_description() + "; not overwriting it");
            return REGDB_E_WRITEREGDB;
        }
        return change(tree) ? save_tree(path, tree) : S_OK;
    });
}

HRESULT change_as_one(const std::function<HRESULT()>& work) {
    if (pending_changes) return work();  // already inside one
    std::string path;
    if (const HRESULT hr = user_file(path); FAILED(hr)) return hr;
    return detail::run_locked(path, [&] {
        Tree tree;
        if (FAILED(detail::load_tree(path, tree))) {
            set_error_description(error_description() + "; not overwriting it");
            return REGDB_E_WRITEREGDB;
        }
        pending_changes = &tree;
        pending_changed = false;
        const HRESULT hr = work();
        pending_changes = nullptr;
        if (FAILED(hr) || !pending_changed) return hr;
        if (const HRESULT saved = detail::save_tree(path, tree); FAILED(saved)) return saved;
        return hr;
    });
}

HRESULT set_value(std::string_view key, std::string_view name, std::string_view value) {
    if (!detail::is_valid_key(key)) return invalid_key(key);
    return detail::update([&](Tree& tree) { return tree.set(key, name, value); });
}

HRESULT read_value(std::string_view key, std::string_view name, std::string& value) {
    Tree tree;
    if (const HRESULT hr = read_tree(tree); FAILED(hr)) return hr;
    const std::string* found = tree.find(key, name);
    if (!found && !system_damage.empty()) {
        set_error_description(std::string(key) + " is not in the user's COM registry " + settings::com_registry_path() +
                              " (VELA_COM_REGISTRY), and the system's could not be read: " + system_damage);
        return REGDB_E_READREGDB;
    }
    if (!found) return S_FALSE;
    value = *found;
    return S_OK;
}

std::optional<std::string> get_value(std::string_view key, std::string_view name) {
    std::string value;
    if (read_value(key, name, value) != S_OK) return std::nullopt;
    return value;
}

std::vector<std::pair<std::string, std::string>> values(std::string_view key) {
    Tree tree;
    if (FAILED(read_tree(tree))) return {};
    const detail::Values* found = tree.values(key);
    if (!found) return {};
    return {found->begin(), found->end()};
}

HRESULT delete_tree(std::string_view key) {
    if (!detail::is_valid_key(key)) return invalid_key(key);
    return detail::update([&](Tree& tree) { return tree.erase(key); });
}

std::vector<std::string> subkeys(std::string_view key) {
    Tree tree;
    if (FAILED(read_tree(tree))) return {};
    return tree.children(key);
}

}  // namespace vela::com::registry
