/*
 * Takes one watch sample from a chip and renders it as CSV or as a line of JSON. read_watch_row
 * produces a WatchRow whose values are present only when every read succeeded. Both renderers use
 * time_text, so they print the same instant, and both write the columns in the order kWatchHeader
 * lists them.
 */
#include "chip/watch_row.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include "chip/chip_registers.h"
#include "chip/device_search.h"
#include "chip/link_error.h"
#include "chip/numbers.h"

namespace evalapp::chip {

WatchRow read_watch_row(Chip& chip) {
    WatchRow row;
    // The time is taken before any read goes out, so it marks when the reading began.
    row.time = std::chrono::system_clock::now();
    try {
        const TemperatureBytes temperatures = read_temperatures(chip);
        const uint8_t fan_drive = chip.read(reg::kAnalogOutput);
        const uint8_t status = read_interrupt_status(chip);
        // values is set only after all four reads return, so a failure in any one of them leaves
        // the whole row without values.
        row.values = WatchValues{decode_temperature(temperatures.internal), decode_temperature(temperatures.external),
                                 fan_drive, status};
    } catch (const ChipBusy&) {
        throw;
    } catch (const LinkError& error) {
        // Any other LinkError becomes the row's reason instead of propagating. ChipBusy, rethrown
        // above, is the only failure the caller sees.
        row.reason = failure_reason(error).toStdString();
    }
    return row;
}

std::string time_text(std::chrono::system_clock::time_point time) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

std::string watch_header(bool chip_column) {
    std::string header(kWatchHeader);
    // The chip column goes right after the first comma, giving "time,chip,internal_c,…".
    if (chip_column) header.insert(header.find(',') + 1, "chip,");
    return header;
}

std::string csv_text(const WatchRow& row, std::string_view chip) {
    std::string time = time_text(row.time);
    if (!chip.empty()) time += ',' + std::string(chip);
    // Five commas leave the four value columns empty before the status, so every row stays as wide
    // as the header.
    if (!row.values) return time + ",,,,,no answer";  // none of the values was sent
    const WatchValues& v = *row.values;
    return time + ',' + std::to_string(v.internal_c) + ',' + std::to_string(v.external_c) + ',' +
           std::to_string(v.fan_drive) + ',' + hex(v.interrupt_status) + ",ok";
}

std::string json_text(const WatchRow& row, std::string_view chip) {
    const auto value = [&](auto field) { return row.values ? QJsonValue((*row.values).*field) : QJsonValue(QJsonValue::Null); };
    QJsonObject object{{"time", QString::fromStdString(time_text(row.time))},
                       {"internal_c", value(&WatchValues::internal_c)},
                       {"external_c", value(&WatchValues::external_c)},
                       {"fan_drive", value(&WatchValues::fan_drive)},
                       {"interrupt_status", value(&WatchValues::interrupt_status)},
                       {"status", QString::fromUtf8(row.status().data(), qsizetype(row.status().size()))}};
    if (!chip.empty()) object["chip"] = QString::fromUtf8(chip.data(), qsizetype(chip.size()));
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace evalapp::chip
