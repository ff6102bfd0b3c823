#pragma once
// The texts of the search results: one line per find, whose trailer ("Printer 1", "SMBus2E",
// "I2C 1")
// sits beyond the list box's visible width and tells Finish what the entry is.

#include <QString>
#include <cstdint>

namespace evalapp::chip {

inline const QString kChipName = QStringLiteral("TMX7410");

// Hexadecimal in capitals without leading zeros: 0x378 -> "378".
QString hex_text(uint32_t value);

// `address8` is the engine's 8-bit form; `entry_number` counts the parallel-port entries from 1.
QString parallel_port_entry(uint8_t address8, int16_t port_address, int entry_number);
QString smbus_entry(uint8_t address7);
// `adapter` as adapter_text() writes it; `entry_number` counts the adapter entries from 1.
QString adapter_entry(uint8_t address7, const QString& adapter, int entry_number);

// What an entry's trailer says it is. Entry numbers of ten and more are written in full
// ("Printer 10"), so every parallel-port entry stays distinct.
struct EntryTrailer {
    enum class Kind { none, parallel_port, smbus, adapter };
    Kind kind = Kind::none;
    int value = 0;  // parallel_port, adapter: the entry number; smbus: the 7-bit address
};
EntryTrailer read_trailer(const QString& entry_text);

}  // namespace evalapp::chip
