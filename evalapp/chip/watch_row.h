#pragma once
// One row of a watch, as the tool logs it and Python yields it: both temperatures, the fan drive
// and the interrupt status, stamped when the reading began; a reading the chip did not answer whole is a row
// without values and the status "no answer".
//   time,internal_c,external_c,fan_drive,interrupt_status,status
//   2024-05-01T12:00:00.125Z,25,27,0,0x00,ok
//   2024-05-01T12:00:01.125Z,,,,,no answer
// A watch of several chips names each row's chip in a second column, as sensors names it:
//   time,chip,internal_c,external_c,fan_drive,interrupt_status,status
//   2024-05-01T12:00:00.125Z,tmx7410-i2c-7-2e,25,27,0,0x00,ok

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "chip/chip.h"

namespace evalapp::chip {

inline constexpr std::string_view kWatchHeader = "time,internal_c,external_c,fan_drive,interrupt_status,status";
// Longer between two rows is no watch.
inline constexpr std::chrono::milliseconds kMaxWatchInterval = std::chrono::hours(24);

struct WatchValues {
    int internal_c, external_c;
    uint8_t fan_drive, interrupt_status;
    bool operator==(const WatchValues&) const = default;
};

struct WatchRow {
    std::chrono::system_clock::time_point time;
    std::optional<WatchValues> values;  // nothing: no answer
    std::string reason;                 // no answer: why, as the library said it

    std::string_view status() const { return values ? "ok" : "no answer"; }
};

// Reads the four registers in the order of the columns, stamped as the first read goes out
// (the caller holds the chip's bus when the four must come together). A failure of the library is the row's
// no answer, never thrown; an access refused because another is on the bus is thrown (ChipBusy).
WatchRow read_watch_row(Chip& chip);

// "2024-05-01T12:00:00.125Z": UTC in ISO 8601, to the millisecond.
std::string time_text(std::chrono::system_clock::time_point time);
// The header of the CSV, with the chip column or without.
std::string watch_header(bool chip_column);
// `chip`: the chip's name for the chip column; empty: no chip column.
std::string csv_text(const WatchRow& row, std::string_view chip = {});
// The same as one line of JSON: the columns' names, null for the values of no answer.
std::string json_text(const WatchRow& row, std::string_view chip = {});

}  // namespace evalapp::chip
