/*
 * Turns typed text into an SMBus base address, or nothing when the text is not valid.
 */
#include "search/base_address.h"

#include <QRegularExpression>

namespace evalapp::search {

std::optional<int32_t> parse_base_address(const QString& text) {
    static const QRegularExpression hex_digits(QStringLiteral("^[0-9A-Fa-f]{1,%1}$").arg(kBaseAddressDigits));
    if (!hex_digits.match(text).hasMatch()) return std::nullopt;
    // The pattern's anchors reject "0x" and spaces; "B00" gives 2816.
    return int32_t(text.toUInt(nullptr, 16));
}

}  // namespace evalapp::search
