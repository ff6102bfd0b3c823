/*
 * Converts between the registry file's text and a Tree. parse_tree splits the text into numbered
 * lines and passes each to parse_line, which keeps the current key from the last "[key]" line and
 * passes value lines to parse_value. parse_value reads the quoted name and value with LineReader,
 * which undoes the escapes. format_tree writes the header, then each key and its values, escaping
 * them with quote, so its output parses back to the same keys and values.
 */
#include "registry_text.h"

#include <cstdio>

namespace vela::com::registry::detail {
namespace {

// This starts with ';', so parse_line skips it when the file is read back.
constexpr std::string_view kHeader = "; COM registry: the classes root, written by libvelacom\n";

// The cast makes bytes 0x80 and above non-control, so UTF-8 text passes through unescaped.
bool is_control(char c) { return uint8_t(c) < 0x20 || c == 0x7F; }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string_view trim(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

// Reads one line's items from left to right; the first problem found is kept in `error`.
class LineReader {
public:
    explicit LineReader(std::string_view line) : rest_(line) {}

    bool take(char c) {
        if (rest_.empty() || rest_.front() != c) return false;
        rest_.remove_prefix(1);
        return true;
    }
    bool at_end() const { return rest_.empty(); }

    // A double-quoted string with its escapes undone.
    std::optional<std::string> quoted(std::string& error) {
        if (!take('"')) return fail(error, "expected a string in double quotes");
        std::string text;
        // An escaped quote is consumed by escape, so the loop ends only at an unescaped quote or
        // the end of the line.
        while (!rest_.empty() && rest_.front() != '"') {
            const char c = rest_.front();
            rest_.remove_prefix(1);
            // Raw control bytes such as a literal tab are refused inside quotes; they must be
            // written escaped.
            if (is_control(c)) return fail(error, "control character in a string (write it as \\xHH)");
            if (c != '\\') {
                text += c;
            } else if (auto unescaped = escape(error)) {
                text += *unescaped;
            } else {
                return std::nullopt;
            }
        }
        if (!take('"')) return fail(error, "string not closed");
        return text;
    }

private:
    // The character a backslash sequence stands for.
    std::optional<char> escape(std::string& error) {
        static constexpr struct { char letter, meaning; } kEscapes[] = {
            {'\\', '\\'}, {'"', '"'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'}};
        // A backslash at the end of the line reads as '\0'. That matches no entry and is not 'x',
        // so it is reported as an unknown escape.
        const char letter = rest_.empty() ? '\0' : rest_.front();
        for (const auto& known : kEscapes) {
            if (letter != known.letter) continue;
            rest_.remove_prefix(1);
            return known.meaning;
        }
        // Exactly two hex digits are needed: "\x4" followed by a quote fails, while "\x7F" gives
        // byte 0x7F.
        if (letter == 'x' && rest_.size() >= 3 && hex_digit(rest_[1]) >= 0 && hex_digit(rest_[2]) >= 0) {
            const char byte = char(hex_digit(rest_[1]) << 4 | hex_digit(rest_[2]));
            rest_.remove_prefix(3);
            return byte;
        }
        error = "unknown escape in a string";
        return std::nullopt;
    }

    // std::nullopt converts to whichever optional the caller returns.
    static std::nullopt_t fail(std::string& error, const char* reason) {
        error = reason;
        return std::nullopt;
    }

    std::string_view rest_;
};

// One value line: @="value" or "name"="value".
std::optional<std::string> parse_value(std::string_view line, const std::string& key, Tree& tree) {
    if (key.empty()) return "value before any [key]";
    LineReader reader(line);
    std::string error;
    // `""="x"` gives an empty name too, so it sets the same default value as `@="x"`.
    std::optional<std::string> name = reader.take('@') ? std::string() : reader.quoted(error);
    if (!name) return error;
    // No blanks are allowed here, so `@ = "x"` is damaged.
    if (!reader.take('=')) return "expected = after the value's name";
    const std::optional<std::string> value = reader.quoted(error);
    if (!value) return error;
    if (!reader.at_end()) return "unexpected text after the value";
    tree.set(key, *name, *value);
    return std::nullopt;
}

// One line; `key` is the key the values belong to. The reason when the line is damaged.
std::optional<std::string> parse_line(std::string_view line, std::string& key, Tree& tree) {
    line = trim(line);
    if (line.empty() || line.front() == ';') return std::nullopt;
    if (line.front() == '[') {
        if (line.back() != ']') return "key not closed with ]";
        // The key is replaced even when it is invalid, but the line still fails, so parsing stops
        // there.
        key = line.substr(1, line.size() - 2);
        if (!is_valid_key(key)) return "not a valid key: empty part or control character";
        // This makes a key with no value lines still exist in the tree.
        tree.add_key(key);
        return std::nullopt;
    }
    if (line.front() == '@' || line.front() == '"') return parse_value(line, key, tree);
    return "expected [key], @=\"value\" or \"name\"=\"value\"";
}

std::string quote(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (is_control(c)) {
                char escaped[5];
                // Five bytes hold the four characters of "\xHH" plus the terminator. Byte 0x01
                // becomes "\x01".
                std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(uint8_t(c)));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + '"';
}

}  // namespace

std::optional<ParseError> parse_tree(std::string_view text, Tree& tree) {
    std::string key;
    std::size_t number = 1;
    for (std::size_t start = 0; start < text.size(); ++number) {
        // A last line without '\n' runs to the end. A trailing '\n' adds no empty line, because
        // start then equals the size.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        // Parsing stops at the first damaged line. The tree keeps whatever earlier lines added.
        if (auto reason = parse_line(text.substr(start, end - start), key, tree)) return ParseError{number, *reason};
        start = end + 1;
    }
    return std::nullopt;
}

std::string format_tree(const Tree& tree) {
    std::string out(kHeader);
    for (const auto& [key, values] : tree.keys()) {
        out += '[' + key + "]\n";
        // An empty name is always written as @, which parse_value reads back as the default value.
        for (const auto& [name, value] : values) out += (name.empty() ? "@" : quote(name)) + '=' + quote(value) + '\n';
    }
    return out;
}

}  // namespace vela::com::registry::detail
