#include "vela/text/quoted.h"

#include <cstdint>
#include <cstdio>

namespace vela::text {
namespace {

constexpr std::size_t kShownLimit = 200;  // characters between the quotes

// The length of the UTF-8 sequence starting at `at`, 0 when the bytes there are not one.
// C1 controls (U+0080-U+009F) count as not one: some terminals act on them.
std::size_t utf8_length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return at + i < text.size() ? uint8_t(text[at + i]) : 0; };
    const uint8_t lead = byte(0);
    std::size_t length = 0;
    uint8_t low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        if (lead == 0xC2) low = 0xA0;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // below are overlong forms
        if (lead == 0xED) high = 0x9F;  // above are surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
    }
    if (length == 0 || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

// The text one character of the value is shown as, and how many bytes it took.
std::string_view shown_piece(std::string_view text, std::size_t at, std::size_t& taken, char (&escape)[5]) {
    const uint8_t c = uint8_t(text[at]);
    taken = 1;
    switch (c) {
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\t': return "\\t";
        case '\\': return "\\\\";
    }
    if (c >= 0x20 && c < 0x7F) return text.substr(at, 1);
    if (c >= 0x80) {
        if (const std::size_t length = utf8_length(text, at)) {
            taken = length;
            return text.substr(at, length);
        }
    }
    std::snprintf(escape, sizeof escape, "\\x%02x", c);
    return escape;
}

}  // namespace

std::string quoted(std::string_view value) {
    std::string shown = "'";
    std::size_t at = 0;
    std::size_t characters = 0;
    while (at < value.size()) {
        std::size_t taken = 0;
        char escape[5];
        const std::string_view piece = shown_piece(value, at, taken, escape);
        const std::size_t width = taken > 1 ? 1 : piece.size();  // a UTF-8 sequence is one character
        if (characters + width > kShownLimit) break;
        shown += piece;
        characters += width;
        at += taken;
    }
    if (at < value.size()) return shown + "...' (" + std::to_string(value.size()) + " bytes)";
    return shown + "'";
}

}  // namespace vela::text
