/*
 * Builds the wizard's status lines and its SMBus question from fixed pieces around the chip name,
 * with addresses formatted by hex_text.
 */
#include "search/legacy/legacy_texts.h"

namespace evalapp::search::legacy {

namespace {

using chip::hex_text;
using chip::kChipName;
constexpr int kNoteIndent = 96;
const QChar kCarriageReturn(u'\r');
}  // namespace

QString press_next_text() {
    // The note follows the sentence on the same line, after kNoteIndent spaces, with no line break
    // between them.
    return QStringLiteral("Press Next to begin searching for the ") + kChipName + u'.' + QString(kNoteIndent, u' ') +
           QStringLiteral("NOTE: This process can take a fiew minutes depending on the type of computer used.");
}

QString use_device_question(uint8_t address) {
    // The lines end in carriage returns; prompt's default message box turns them into line feeds
    // before showing the text.
    return QStringLiteral("An ") + kChipName + QStringLiteral(" was found at address: Hex ") + hex_text(address) +
           kCarriageReturn + QStringLiteral("Would you like to use this device?") + kCarriageReturn + kCarriageReturn +
           QStringLiteral("Select Yes to use this device,") + kCarriageReturn;
}

QString found_text(uint8_t device_address) {
    return QStringLiteral("The ") + kChipName + QStringLiteral(" was found at: Hex ") + hex_text(device_address);
}

QString device_address_text(uint8_t device_address) {
    return QStringLiteral("Device Address: ") + hex_text(device_address);
}

// Only the medium's name differs between the two results.
QString not_found_text(bool on_printer_port) {
    return QStringLiteral("The ") + kChipName +
           (on_printer_port ? QStringLiteral(" was not found on the Printer Port")
                            : QStringLiteral(" was not found on the SMBus"));
}

QString invalid_base_address_text(const QString& entered) {
    // The text the user typed is quoted as entered, even when it is empty.
    return QStringLiteral("The ") + kBaseAddressFieldName + QStringLiteral(" \"") + entered +
           QStringLiteral("\" is not an address: enter one to four hexadecimal digits, for example B00.") +
           kCarriageReturn + QStringLiteral("Nothing was searched.");
}

}  // namespace evalapp::search::legacy
