#pragma once
// The strip chart's ticks as CSV, one row per tick: its wall-clock time in ISO 8601 (local
// time with its offset from UTC, to the microsecond), its seconds since the start (the chart's
// reset, or the start of a recording), both temperatures in whole degrees Celsius, the fan
// drive, the interrupt status and what the row is: "ok", or "no answer" with every value cell
// empty. A marked row (such as a reset) has only its times and its mark. The header names the
// units. Nothing here uses Qt.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "visual/sample_store.h"

namespace evalapp::visual {

class TickCsv {
public:
    using Clock = std::chrono::system_clock;
    static const std::string& header();  // with its line end

    // `origin`: the wall-clock time of second zero (the reset).
    explicit TickCsv(Clock::time_point origin) : origin_(origin) {}

    // Appends the row of `tick`, with its line end, to `out`.
    void append_row(const Tick& tick, std::string& out);
    // Appends a row at `seconds` that holds no values, only `mark` in the status column.
    void append_mark(double seconds, std::string_view mark, std::string& out);
    std::string wall_clock(double seconds);

private:
    void append_times(double seconds, std::string& out);

    Clock::time_point origin_;
    int64_t cached_second_ = INT64_MIN;  // the whole second whose text is cached
    std::string second_text_;            // "YYYY-MM-DDTHH:MM:SS"
    std::string offset_text_;            // "+HH:MM"
};

// Writes the header and ticks [first, end) of `store` to `sink` in pieces of some hundred
// kilobytes; stops at the first piece the sink refuses. True when every piece was taken.
bool write_ticks_csv(const SampleStore& store, uint64_t first, uint64_t end, TickCsv& csv,
                     const std::function<bool(std::string_view)>& sink);

}  // namespace evalapp::visual
