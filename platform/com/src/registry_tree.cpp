/*
 * Keeps the registry as a map from full key path to that key's values, and both maps compare names
 * with ASCII case folded. A key's subkeys all begin with the key and a backslash, and sorting is
 * lexicographic, so they sit together in the map. erase and children find them by seeking that
 * prefix with lower_bound and walking while it still matches. set creates a key on first use and
 * reports whether anything changed, and overlay merges another tree through add_key and set.
 */
#include "registry_tree.h"

#include <algorithm>
#include <set>

namespace vela::com::registry::detail {
namespace {

// Folds ASCII letters only. Other bytes, including those of UTF-8 characters, compare as they are,
// as NoCaseLess also does.
char fold(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool starts_with_no_case(std::string_view text, std::string_view prefix) {
    // The size check runs first, so std::equal never reads past the end of `text`.
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(),
                                                      [](char x, char y) { return fold(x) == fold(y); });
}

// Where the keys below `key` start in the sorted map, and the prefix they share.
std::string below(std::string_view key) { return key.empty() ? std::string() : std::string(key) + '\\'; }

}  // namespace

// Bytes compare as unsigned after folding, so bytes of 0x80 and above sort after ASCII. "ABC" and
// "abc" are one key, and the map keeps the spelling inserted first.
bool NoCaseLess::operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return uint8_t(fold(x)) < uint8_t(fold(y)); });
}

// Example: "A\B" passes, while "", "\A", "A\" and "A\\B" fail, as does any key holding a byte
// below 0x20 or 0x7F.
bool is_valid_key(std::string_view key) {
    if (key.empty() || key.front() == '\\' || key.back() == '\\' || key.find("\\\\") != std::string_view::npos)
        return false;
    return std::none_of(key.begin(), key.end(), [](char c) { return uint8_t(c) < 0x20 || c == 0x7F; });
}

// try_emplace leaves an existing key and its values untouched, so adding a key twice changes
// nothing.
void Tree::add_key(std::string_view key) { keys_.try_emplace(std::string(key)); }

// The key is created even when the value then proves unchanged. The value compares exactly, so a
// change of case alone counts as a change. insert_or_assign keeps the name's first spelling.
bool Tree::set(std::string_view key, std::string_view name, std::string_view value) {
    Values& values = keys_.try_emplace(std::string(key)).first->second;
    const auto found = values.find(name);
    if (found != values.end() && found->second == value) return false;
    values.insert_or_assign(std::string(name), std::string(value));
    return true;
}

const Values* Tree::values(std::string_view key) const {
    const auto found = keys_.find(key);
    return found == keys_.end() ? nullptr : &found->second;
}

const std::string* Tree::find(std::string_view key, std::string_view name) const {
    const Values* in = values(key);
    if (!in) return nullptr;
    const auto found = in->find(name);
    return found == in->end() ? nullptr : &found->second;
}

bool Tree::erase(std::string_view key) {
    // The exact key is removed first, then every stored key under it. With key "" the prefix is
    // empty and every key goes.
    bool erased = keys_.erase(std::string(key)) > 0;
    const std::string prefix = below(key);
    // Keys that share the prefix are adjacent, so the loop stops at the first key that lacks it.
    // Example: erasing "A" removes "a\b" and "A\B\C" but not "AB".
    for (auto at = keys_.lower_bound(prefix); at != keys_.end() && starts_with_no_case(at->first, prefix);) {
        at = keys_.erase(at);
        erased = true;
    }
    return erased;
}

// Keys of `over` that hold no values are still added, so empty keys survive the merge.
void Tree::overlay(const Tree& over) {
    for (const auto& [key, values] : over.keys_) {
        add_key(key);
        for (const auto& [name, value] : values) set(key, name, value);
    }
}

// Only stored keys are walked, yet implicit children are still reported, because each name is the
// first part after the prefix. Example: under "A", stored "a\b" and "A\B\C" both give one name, in
// the spelling met first in map order.
std::vector<std::string> Tree::children(std::string_view key) const {
    const std::string prefix = below(key);
    std::set<std::string, NoCaseLess> names;
    for (auto at = keys_.lower_bound(prefix); at != keys_.end() && starts_with_no_case(at->first, prefix); ++at) {
        const std::string_view rest = std::string_view(at->first).substr(prefix.size());
        names.emplace(rest.substr(0, rest.find('\\')));
    }
    return {names.begin(), names.end()};
}

}  // namespace vela::com::registry::detail
