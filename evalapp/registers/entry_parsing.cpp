/*
 * Turns an entry box's text into a byte. Every character must be a digit of the box's base before
 * QString converts it.
 */
#include "registers/entry_parsing.h"

#include <algorithm>

namespace evalapp::registers {

namespace {

bool is_decimal_digit(QChar c) { return c >= u'0' && c <= u'9'; }

bool is_hex_digit(QChar c) {
    return is_decimal_digit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// QString's own conversions take signs, blanks and non-ASCII digits; the boxes take none.
std::optional<uint8_t> entry_value(const QString& text, bool (*is_digit)(QChar), int base) {
    if (text.isEmpty() || text == u"0") return std::nullopt;
    // This check runs before toUInt, which alone would also take "0x1F", a sign or blanks. The hex
    // entry "1A" passes and gives 26.
    if (!std::all_of(text.begin(), text.end(), is_digit)) return std::nullopt;
    bool ok = false;
    const uint value = text.toUInt(&ok, base);
    // ok is false for text too long for a uint; the decimal entry "300" fails the range test
    // instead.
    if (!ok || value > 255) return std::nullopt;
    return uint8_t(value);
}

}  // namespace

std::optional<uint8_t> hex_entry_value(const QString& text) { return entry_value(text, is_hex_digit, 16); }

std::optional<uint8_t> decimal_entry_value(const QString& text) {
    return entry_value(text, is_decimal_digit, 10);
}

}  // namespace evalapp::registers
