/*
 * Turns strip-chart ticks into CSV text using only integer number formatting. append_row and
 * append_mark both begin with append_times, which writes the wall-clock cell through wall_clock
 * and the seconds cell through append_micro. wall_clock keeps the local time text and UTC offset
 * of the last whole second in the object, so consecutive rows within one second format the local
 * time once. write_ticks_csv sends the header, then reads the store in fixed-size pieces and
 * passes each piece's rows to the sink, stopping at the first refusal.
 */
#include "visual/tick_csv.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <vector>

namespace evalapp::visual {

namespace {

// Writes the magnitude and puts the sign ahead of the zero padding; `digits` counts digits only,
// so -7 with digits 2 gives "-07".
void append_number(std::string& out, int64_t value, int digits) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value < 0 ? -value : value);
    const int written = int(end - buffer);
    if (value < 0) out.push_back('-');
    for (int pad = written; pad < digits; ++pad) out.push_back('0');
    out.append(buffer, end);
}

// Fixed-point with six decimals: integer arithmetic, so no locale and no rounding surprises.
void append_micro(std::string& out, int64_t micro) {
    if (micro < 0) {
        out.push_back('-');
        micro = -micro;
    }
    // The whole part has at least one digit and the fraction is padded to six, so 1234
    // microseconds gives "0.001234".
    append_number(out, micro / 1'000'000, 1);
    out.push_back('.');
    append_number(out, micro % 1'000'000, 6);
}

}  // namespace

const std::string& TickCsv::header() {
    static const std::string text =
        "wall clock (ISO 8601),time since start (s),internal temperature (\u00B0C),external temperature (\u00B0C),"
        "fan drive (0-255),interrupt status,status\n";
    return text;
}

std::string TickCsv::wall_clock(double seconds) {
    // The absolute time in microseconds since the epoch: the origin plus `seconds` rounded to the
    // microsecond.
    const auto micro_total = std::chrono::duration_cast<std::chrono::microseconds>(origin_.time_since_epoch()).count() +
                             int64_t(std::llround(seconds * 1e6));
    int64_t whole = micro_total / 1'000'000, micro = micro_total % 1'000'000;
    // Integer division truncates toward zero, so borrowing a second keeps micro in [0, 999999]:
    // -1500000 gives whole -2 and micro 500000.
    if (micro < 0) micro += 1'000'000, --whole;
    // The starting value INT64_MIN forces a format on the first call.
    if (whole != cached_second_) {
        const std::time_t t = std::time_t(whole);
        std::tm local{};
        localtime_r(&t, &local);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
        second_text_ = text;
        // tm_gmtoff is seconds east of UTC: 19800 gives 330 minutes, "+05:30"; -18000 gives
        // "-05:00".
        const long offset_minutes = local.tm_gmtoff / 60;
        offset_text_ = offset_minutes < 0 ? "-" : "+";
        append_number(offset_text_, std::abs(offset_minutes) / 60, 2);
        offset_text_.push_back(':');
        append_number(offset_text_, std::abs(offset_minutes) % 60, 2);
        cached_second_ = whole;
    }
    std::string out = second_text_;
    out.push_back('.');
    append_number(out, micro, 6);
    return out + offset_text_;
}

void TickCsv::append_times(double seconds, std::string& out) {
    out += wall_clock(seconds);
    out.push_back(',');
    append_micro(out, std::llround(seconds * 1e6));
}

void TickCsv::append_row(const Tick& tick, std::string& out) {
    append_times(tick.time, out);
    // Four empty value cells, then the status.
    if (!tick.answered) {
        out += ",,,,,no answer\n";
        return;
    }
    for (int8_t celsius : tick.celsius) {
        out.push_back(',');
        append_number(out, celsius, 1);
    }
    out.push_back(',');
    append_number(out, tick.fan_drive, 1);
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += ",0x";
    // The high nibble comes first, so 0x3C gives "0x3C".
    out.push_back(kHex[tick.interrupt_status >> 4]);
    out.push_back(kHex[tick.interrupt_status & 0xF]);
    out += ",ok\n";
}

void TickCsv::append_mark(double seconds, std::string_view mark, std::string& out) {
    append_times(seconds, out);
    out += ",,,,,";
    out += mark;
    out.push_back('\n');
}

bool write_ticks_csv(const SampleStore& store, uint64_t first, uint64_t end, TickCsv& csv,
                     const std::function<bool(std::string_view)>& sink) {
    // Pieces bound the memory of `ticks` and `text`; clear() keeps their capacity for the next
    // piece.
    constexpr uint64_t kTicksPerPiece = 4096;
    if (!sink(TickCsv::header())) return false;
    std::vector<Tick> ticks;
    std::string text;
    for (uint64_t from = first; from < end; from += kTicksPerPiece) {
        ticks.clear();
        text.clear();
        // The min stops the last piece at `end`: for 0 to 10000, the pieces are 4096, 4096 and
        // 1808 ticks.
        store.read(from, std::min(kTicksPerPiece, end - from), ticks);
        for (const Tick& tick : ticks) csv.append_row(tick, text);
        if (!sink(text)) return false;
    }
    return true;
}

}  // namespace evalapp::visual
