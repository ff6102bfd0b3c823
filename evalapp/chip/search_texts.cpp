/*
 * Writes the lines of the search result list and reads them back. Each line ends, past a run of
 * blanks, in a trailer that tells what kind of connection the line is and which one. read_trailer
 * recovers that kind and value from the line text alone, so the text is the only state shared
 * between writing an entry and reading it back.
 */
#include "chip/search_texts.h"

#include <QRegularExpression>

namespace evalapp::chip {

namespace {
// The blanks push the trailer out of sight in the list box.
constexpr int kParallelPortPadding = 50;
constexpr int kSmbusPadding = 98;
constexpr int kAdapterPadding = 120;  // past the longest adapter name the kernel gives
}  // namespace

QString hex_text(uint32_t value) { return QString::number(value, 16).toUpper(); }

QString parallel_port_entry(uint8_t address8, int16_t port_address, int entry_number) {
    // The engine's 8-bit address is halved for display, so 0x5C shows as "2E". The port goes
    // through uint16_t so that its bits show as unsigned.
    return QStringLiteral("Found an ") + kChipName + QStringLiteral(" at:") + hex_text(address8 / 2u) +
           QStringLiteral("h, on printer port:") + hex_text(uint16_t(port_address)) + QStringLiteral("h") +
           QString(kParallelPortPadding, u' ') + QStringLiteral("Printer") + u' ' + QString::number(entry_number);
}

QString smbus_entry(uint8_t address7) {
    return QStringLiteral("An ") + kChipName + QStringLiteral(" was found at:") + hex_text(address7) +
           QStringLiteral("h, on the SMBus") + QString(kSmbusPadding, u' ') + QStringLiteral("SMBus") +
           hex_text(address7);
}

QString adapter_entry(uint8_t address7, const QString& adapter, int entry_number) {
    return QStringLiteral("An ") + kChipName + QStringLiteral(" was found at:") + hex_text(address7) +
           QStringLiteral("h, on ") + adapter + QString(kAdapterPadding, u' ') + QStringLiteral("I2C ") +
           QString::number(entry_number);
}

EntryTrailer read_trailer(const QString& entry_text) {
    // Each pattern is anchored at the end of the line, so only the trailer is read. The SMBus
    // value is parsed back in base 16: "SMBus2E" gives 0x2E.
    static const QRegularExpression parallel_port(QStringLiteral("Printer ([0-9]+)$"));
    static const QRegularExpression smbus(QStringLiteral("SMBus([0-9A-F]{1,2})$"));
    static const QRegularExpression adapter(QStringLiteral("I2C ([0-9]+)$"));
    if (const auto m = parallel_port.match(entry_text); m.hasMatch())
        return {EntryTrailer::Kind::parallel_port, m.captured(1).toInt()};
    if (const auto m = smbus.match(entry_text); m.hasMatch())
        return {EntryTrailer::Kind::smbus, m.captured(1).toInt(nullptr, 16)};
    if (const auto m = adapter.match(entry_text); m.hasMatch())
        return {EntryTrailer::Kind::adapter, m.captured(1).toInt()};
    // A line with no recognised trailer gives Kind::none and the value 0.
    return {};
}

}  // namespace evalapp::chip
