#pragma once
// The wizard's texts that depend on what happened: joined from fixed pieces around the chip
// name, hexadecimal in capitals without leading zeros.

#include <QString>
#include <cstdint>

#include "chip/search_texts.h"

namespace evalapp::search::legacy {

inline const QString kNoticeTitle = chip::kChipName + QStringLiteral(" Evaluation Software Notice");
inline const QString kSearchingText = QStringLiteral("SEARCHING..... Please Wait.");
inline const QString kBaseAddressFieldName = QStringLiteral("SMBus Base Address (Hex)");  // the box's label

// The instructions page's status line before a search; the blanks push the note to a line of its own.
QString press_next_text();
// The SMBus question; each line ends in a carriage return (character 13).
QString use_device_question(uint8_t address);
QString found_text(uint8_t device_address);
QString device_address_text(uint8_t device_address);
QString not_found_text(bool on_printer_port);
QString invalid_base_address_text(const QString& entered);

}  // namespace evalapp::search::legacy
