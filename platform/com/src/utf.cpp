// UTF-8 <-> UTF-16 for BSTR text. Malformed input becomes U+FFFD rather than failing: the text
// only ever feeds messages and names.
#include "vela/com/bstr.h"

namespace vela::com {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// How many continuation bytes follow a lead byte; -1 for a byte that cannot lead.
int continuation_count(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return -1;
}

// One code point from `text` at `at`, which moves past it.
char32_t decode_utf8(std::string_view text, std::size_t& at) {
    const auto lead = uint8_t(text[at++]);
    if (lead < 0x80) return lead;
    const int extra = continuation_count(lead);
    if (extra < 0 || at + std::size_t(extra) > text.size()) return kReplacement;
    char32_t c = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        const auto next = uint8_t(text[at]);
        if ((next & 0xC0) != 0x80) return kReplacement;
        c = c << 6 | (next & 0x3F);
        ++at;
    }
    constexpr char32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
    if (c < kShortest[extra] || c > 0x10FFFF || is_surrogate(c)) return kReplacement;
    return c;
}

void encode_utf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// One code point from UTF-16 `text` at `at`, which moves past it (a pair counts as one).
char32_t decode_utf16(std::u16string_view text, std::size_t& at) {
    const char32_t unit = text[at++];
    if (!is_surrogate(unit)) return unit;
    if (unit >= 0xDC00 || at == text.size() || text[at] < 0xDC00 || text[at] > 0xDFFF) return kReplacement;
    const char32_t low = text[at++];
    return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
}

}  // namespace

std::u16string to_utf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t c = decode_utf8(utf8, at);
        if (c < 0x10000) {
            out += char16_t(c);
        } else {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::string to_utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) encode_utf8(decode_utf16(text, at), out);
    return out;
}

}  // namespace vela::com
