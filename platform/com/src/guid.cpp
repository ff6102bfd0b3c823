/*
 * Converts GUIDs to and from the braced 38-character text form. to_string writes upper-case hex.
 * parse_guid accepts either case, requires the braces and the four hyphens, and returns nothing
 * for any other text.
 */
#include "vela/com/guid.h"

#include <cstdio>

namespace vela::com {
namespace {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": 38 characters, hyphens at these places.
constexpr std::size_t kTextLength = 38;
// Positions count from the brace at 0: the first hyphen follows eight digits at 9, and each later
// group of four digits plus a hyphen adds five.
constexpr bool is_hyphen_place(std::size_t at) { return at == 9 || at == 14 || at == 19 || at == 24; }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string to_string(const GUID& g) {
    char text[kTextLength + 1];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(g.Data1),
                  unsigned(g.Data2), unsigned(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                  g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

std::optional<GUID> parse_guid(std::string_view text) {
    if (text.size() != kTextLength || text.front() != '{' || text.back() != '}') return std::nullopt;
    uint8_t digits[32];
    std::size_t count = 0;
    // Walks positions 1 to 36, collecting 32 digit values.
    for (std::size_t at = 1; at + 1 < kTextLength; ++at) {
        if (is_hyphen_place(at)) {
            if (text[at] != '-') return std::nullopt;
            continue;
        }
        const int digit = hex_digit(text[at]);
        if (digit < 0) return std::nullopt;
        digits[count++] = uint8_t(digit);
    }
    auto field = [&](std::size_t first, std::size_t length) {
        uint32_t value = 0;
        // Digits are read most significant first, so "12345678" gives Data1 0x12345678; Data4
        // takes the last 16 digits two at a time.
        for (std::size_t i = 0; i < length; ++i) value = value << 4 | digits[first + i];
        return value;
    };
    GUID g{field(0, 8), uint16_t(field(8, 4)), uint16_t(field(12, 4)), {}};
    for (std::size_t i = 0; i < 8; ++i) g.Data4[i] = uint8_t(field(16 + 2 * i, 2));
    return g;
}

}  // namespace vela::com
