#include "chip/json_keys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <set>
#include <vector>

namespace evalapp::chip {

namespace {

struct Level {
    bool object;
    bool key_next;  // in an object: the next string is a key
    std::set<std::string> keys;
};

// The string token that starts at `at` (a quote), as written, quotes included.
std::string_view string_token(std::string_view json, std::size_t at) {
    std::size_t end = at + 1;
    while (end < json.size() && json[end] != '"') end += json[end] == '\\' ? 2 : 1;
    return json.substr(at, std::min(end + 1, json.size()) - at);
}

// The key as JSON means it: "\u0061" and "a" are one key.
std::string key_text(std::string_view token) {
    if (token.find('\\') == std::string_view::npos) return std::string(token.substr(1, token.size() - 2));
    const QByteArray array = "[" + QByteArray(token.data(), qsizetype(token.size())) + "]";
    return QJsonDocument::fromJson(array).array().at(0).toString().toStdString();
}

}  // namespace

std::optional<std::string> repeated_key(std::string_view json) {
    std::vector<Level> levels;
    for (std::size_t at = 0; at < json.size(); ++at) {
        switch (json[at]) {
        case '"': {
            const std::string_view token = string_token(json, at);
            at += token.size() - 1;
            if (levels.empty() || !levels.back().key_next) break;
            levels.back().key_next = false;
            if (!levels.back().keys.insert(key_text(token)).second) return key_text(token);
            break;
        }
        case '{': levels.push_back({true, true, {}}); break;
        case '[': levels.push_back({false, false, {}}); break;
        case '}': case ']': if (!levels.empty()) levels.pop_back(); break;
        case ',': if (!levels.empty() && levels.back().object) levels.back().key_next = true; break;
        default: break;
        }
    }
    return std::nullopt;
}

}  // namespace evalapp::chip
