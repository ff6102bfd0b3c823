/*
 * Turns typed text into bounded unsigned numbers and formats hexadecimal for messages. Each parser
 * removes its own 0x prefix or sign, then hands the bare digits to one strict helper, so all of
 * them refuse the same inputs: empty text, stray characters and values above the bound.
 */
#include "chip/numbers.h"

#include <charconv>
#include <cstdio>

namespace evalapp::chip {

namespace {

// Ten characters fit the largest 32-bit decimal, 4294967295. The end check refuses trailing text
// such as "12g", which from_chars alone would read as 12.
std::optional<uint32_t> parse_digits(std::string_view text, int base, uint32_t max) {
    if (text.empty() || text.size() > 10) return std::nullopt;
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc{} || end != text.data() + text.size() || value > max) return std::nullopt;
    return value;
}

bool has_hex_prefix(std::string_view text) { return text.starts_with("0x") || text.starts_with("0X"); }

}  // namespace

std::optional<uint32_t> parse_hex(std::string_view text, uint32_t max) {
    if (has_hex_prefix(text)) text.remove_prefix(2);
    return parse_digits(text, 16, max);
}

std::optional<uint32_t> parse_value(std::string_view text, uint32_t max) {
    if (has_hex_prefix(text)) return parse_digits(text.substr(2), 16, max);
    return parse_digits(text, 10, max);
}

std::optional<int> parse_celsius(std::string_view text) {
    bool negative = false;
    if (text.starts_with('-') || text.starts_with('+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The bound depends on the sign: "-128" returns -128, while "+128" and "128" are refused.
    const auto magnitude = parse_digits(text, 10, negative ? 128 : 127);
    if (!magnitude) return std::nullopt;
    return negative ? -int(*magnitude) : int(*magnitude);
}

std::string hex(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

}  // namespace evalapp::chip
