#pragma once
// The registry in memory: each key that was created or holds values, by full path, with its
// values. The keys above a stored key exist implicitly. Key and value names compare as
// Windows compares them, without regard to (ASCII) case, and keep the case first written.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vela::com::registry::detail {

struct NoCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

using Values = std::map<std::string, std::string, NoCaseLess>;
using Keys = std::map<std::string, Values, NoCaseLess>;

// Parts separated by single backslashes, none empty, no control characters.
bool is_valid_key(std::string_view key);

class Tree {
public:
    void add_key(std::string_view key);
    // False when the value was already there, the same.
    bool set(std::string_view key, std::string_view name, std::string_view value);
    const std::string* find(std::string_view key, std::string_view name) const;
    const Values* values(std::string_view key) const;
    // Removes the key and everything below it; false when there was nothing.
    bool erase(std::string_view key);
    // Adds the keys and values of `over`, its values replacing this tree's of the same name.
    void overlay(const Tree& over);
    // The direct subkeys' names, sorted; "" is the root.
    std::vector<std::string> children(std::string_view key) const;
    const Keys& keys() const { return keys_; }

private:
    Keys keys_;
};

}  // namespace vela::com::registry::detail
