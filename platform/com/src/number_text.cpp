/*
 * Turns text into numbers and booleans for coercion, and numbers back into text. parse_number
 * trims ASCII blanks, then reads "&H" or "&O" text as an unsigned integer in base 16 or 8.
 * Anything else is read as a signed decimal that is_decimal has checked. A value out of range
 * gives DISP_E_OVERFLOW, and other malformed text gives DISP_E_TYPEMISMATCH.
 */
#include "number_text.h"

#include <cctype>
#include <charconv>

namespace vela::com::detail {
namespace {

// A fixed ASCII set, so the current locale does not change what is trimmed.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

std::size_t skip_digits(std::string_view text, std::size_t at) {
    while (at < text.size() && is_digit(text[at])) ++at;
    return at;
}

// Digits with an optional fraction and exponent, checked here so that from_chars never sees
// the "inf", "nan" or hexadecimal forms it would also accept.
bool is_decimal(std::string_view text) {
    std::size_t at = skip_digits(text, 0);
    std::size_t digits = at;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fraction = at + 1;
        at = skip_digits(text, fraction);
        digits += at - fraction;
    }
    // At least one digit must come before or after the point: "5." and ".5" pass, but "." alone
    // fails.
    if (digits == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        const std::size_t exponent = at;
        at = skip_digits(text, exponent);
        // An exponent needs digits, so "1e" and "1e+" fail.
        if (at == exponent) return false;
    }
    return at == text.size();
}

HRESULT parse_decimal(std::string_view text, double& value) {
    // The sign is removed here and applied after parsing, because from_chars takes no '+': "-2.5"
    // parses as 2.5 and then becomes -2.5. A second sign, as in "--1", fails is_decimal.
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    if (!is_decimal(text)) return DISP_E_TYPEMISMATCH;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) return DISP_E_OVERFLOW;
    if (error != std::errc() || end != text.data() + text.size()) return DISP_E_TYPEMISMATCH;
    if (negative) value = -value;
    return S_OK;
}

// "&H1F", "&O17": the letter picks the base.
HRESULT parse_radix(std::string_view text, double& value) {
    // parse_number has already checked that the length is at least two, so text[1] exists.
    const char letter = char(std::toupper(static_cast<unsigned char>(text[1])));
    const int base = letter == 'H' ? 16 : letter == 'O' ? 8 : 0;
    text.remove_prefix(2);
    // Any other letter gives base 0 and a mismatch, and so does "&H" with no digits.
    if (base == 0 || text.empty()) return DISP_E_TYPEMISMATCH;
    uint64_t number = 0;
    // No sign is accepted. "&HFF" gives 255, and a value needing more than 64 bits overflows.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
    if (error == std::errc::result_out_of_range) return DISP_E_OVERFLOW;
    if (error != std::errc() || end != text.data() + text.size()) return DISP_E_TYPEMISMATCH;
    // Above 2^53, the conversion rounds to the nearest double.
    value = double(number);
    return S_OK;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

HRESULT parse_number(std::string_view text, double& value) {
    text = trim_blanks(text);
    if (text.size() >= 2 && text.front() == '&') return parse_radix(text, value);
    return parse_decimal(text, value);
}

// Matches "true" or "false" in any case after trimming; any other text, numbers included, gives no
// answer.
std::optional<bool> parse_bool_word(std::string_view text) {
    text = trim_blanks(text);
    if (equal_ignoring_case(text, "true")) return true;
    if (equal_ignoring_case(text, "false")) return false;
    return std::nullopt;
}

std::string format_integer(int64_t value) {
    char text[24];
    // 24 bytes cover the longest int64, which is 20 characters with its sign.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string format_real(double value, int digits) {
    // -0.0 compares equal to 0, so this stores +0.
    if (value == 0) value = 0;  // no "-0"
    char text[64];
    // The general format picks fixed or exponent form. With 7 digits, a float 0.1 widened to
    // 0.100000001490116 prints as "0.1".
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
    std::string out(text, result.ptr);
    // The exponent letter is written in upper case, so 1e+20 becomes "1E+20".
    for (char& c : out)
        if (c == 'e') c = 'E';
    return out;
}

}  // namespace vela::com::detail
