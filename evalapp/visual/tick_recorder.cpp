/*
 * Writes ticks to a CSV file as they arrive. start opens the file and writes the header, with the
 * file's zero at `now`. record shifts each tick's chart time by chart_offset_ and never lets it
 * fall below the last row's time. chart_reset moves the offset and writes a marked row. put writes
 * and flushes every row, and closes the file on any failure.
 */
#include "visual/tick_recorder.h"

#include <algorithm>

namespace evalapp::visual {

bool TickRecorder::start(const std::string& path, Clock::time_point chart_origin, Clock::time_point now) {
    stop();
    failed_ = false;
    rows_ = 0;
    path_ = path;
    // "w" empties an existing file; "e" is the glibc flag for close-on-exec.
    file_ = std::fopen(path.c_str(), "we");
    if (!file_) return !(failed_ = true);
    start_ = now;
    csv_.emplace(now);
    // Negative when the chart started before the file: a chart reset 30 s earlier gives -30.
    chart_offset_ = file_seconds(chart_origin);
    last_seconds_ = 0.0;
    return put(TickCsv::header());
}

double TickRecorder::file_seconds(Clock::time_point chart_origin) const {
    return std::chrono::duration<double>(chart_origin - start_).count();
}

void TickRecorder::record(const Tick& tick) {
    if (!file_) return;
    Tick in_file = tick;
    // The max keeps file time from going back, even when a tick's time does.
    in_file.time = last_seconds_ = std::max(last_seconds_, tick.time + chart_offset_);
    row_.clear();
    csv_->append_row(in_file, row_);
    if (put(row_)) ++rows_;
}

void TickRecorder::chart_reset(Clock::time_point chart_origin, std::string_view mark) {
    if (!file_) return;
    chart_offset_ = file_seconds(chart_origin);
    last_seconds_ = std::max(last_seconds_, chart_offset_);
    row_.clear();
    csv_->append_mark(last_seconds_, mark, row_);
    put(row_);
}

bool TickRecorder::put(const std::string& text) {
    // Flushing each row hands it to the system before the next row arrives.
    if (std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fflush(file_) == 0) return true;
    failed_ = true;
    stop();
    return false;
}

void TickRecorder::stop() {
    if (!file_) return;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
}

}  // namespace evalapp::visual
