/*
 * Defines the 16-byte GUID in its four-field layout with field-by-field equality, aliases IID and
 * CLSID over it, and gives a consteval parser that turns registry-form text into a GUID while
 * compiling; any throw inside it makes the call fail to compile. Runtime to_string and parse_guid
 * are only declared here.
 */
#pragma once
// 16-byte identifiers in the Windows layout, and their registry form "{XXXXXXXX-XXXX-...}".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
    // Compares field by field and is constexpr, so it also works in constant expressions.
    friend constexpr bool operator==(const GUID& a, const GUID& b) {
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i]) return false;
        return true;
    }
};
static_assert(sizeof(GUID) == 16, "GUID is 16 bytes");

using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using REFGUID = const GUID&;

namespace vela::com {

// "{3A5C10E2-7D21-4E8A-9B36-5F0C2A81D947}" at compile time; a malformed text does not compile.
consteval GUID guid(std::string_view text) {
    auto hex = [&](std::size_t at, int digits) {
        uint64_t v = 0;
        for (int i = 0; i < digits; ++i) {
            const char c = text[at + std::size_t(i)];
            // Either letter case is accepted.
            const int d = c >= '0' && c <= '9' ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : throw "not a hexadecimal digit";
            v = v << 4 | uint64_t(d);
        }
        return v;
    };
    // Fixed layout: 38 characters, braces at 0 and 37, dashes at 9, 14, 19 and 24. Any other text
    // throws, which stops compilation in a consteval function.
    if (text.size() != 38 || text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' ||
        text[24] != '-' || text[37] != '}')
        throw "not a GUID in registry form";
    GUID g{uint32_t(hex(1, 8)), uint16_t(hex(10, 4)), uint16_t(hex(15, 4)), {}};
    g.Data4[0] = uint8_t(hex(20, 2));
    g.Data4[1] = uint8_t(hex(22, 2));
    // The last six bytes take two digits each, from positions 25, 27, … 35, just past the dash at
    // 24.
    for (int i = 0; i < 6; ++i) g.Data4[2 + i] = uint8_t(hex(25 + std::size_t(2 * i), 2));
    return g;
}

// The registry form, capitals.
std::string to_string(const GUID& g);
// The identifier in registry form (either case), or nothing.
std::optional<GUID> parse_guid(std::string_view text);

}  // namespace vela::com
