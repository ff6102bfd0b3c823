/*
 * Words a Link as the program's short text: chip, address and medium, with no polarity or host
 * base.
 */
#include "chip/link_text.h"

#include "chip/search_texts.h"

namespace evalapp::chip {

QString link_text(const Link& link) {
    const QString device = kChipName + QStringLiteral(" at ") + hex_text(link.address7()) + QStringLiteral("h");
    if (link.on_printer_port())
        return device + QStringLiteral(" on printer port ") + hex_text(uint16_t(link.port_address)) + QStringLiteral("h");
    // Any medium other than a printer port or an I2C adapter is worded as the on-board SMBus.
    if (link.medium == Medium::i2c_adapter)
        return device + QStringLiteral(" on ") + adapter_text(link.adapter.number, link.adapter.name, link.adapter.kind);
    return device + QStringLiteral(" on the on-board SMBus");
}

}  // namespace evalapp::chip
