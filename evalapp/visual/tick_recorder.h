#pragma once
// "Record to file": every tick written to a CSV file as it is read, each row handed to the
// system at once, so a run that ends badly still leaves every row it read. The file's time
// counts from the start of the recording and never goes back: a reset of the chart under it
// is a marked row, and the rows after it go on counting. Nothing here uses Qt.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "visual/tick_csv.h"

namespace evalapp::visual {

class TickRecorder {
public:
    TickRecorder() = default;
    ~TickRecorder() { stop(); }
    TickRecorder(const TickRecorder&) = delete;
    TickRecorder& operator=(const TickRecorder&) = delete;

    using Clock = TickCsv::Clock;

    // Starts a new file (replacing one there was) with the header, its time zero now; ticks
    // count their seconds from `chart_origin`. False when it cannot.
    bool start(const std::string& path, Clock::time_point chart_origin, Clock::time_point now = Clock::now());
    // Appends the tick's row; a failed write stops the recording and sets failed().
    void record(const Tick& tick);
    void stop();
    // The chart was reset at `chart_origin`: a row marked `mark` there, and later ticks count
    // their seconds from it.
    void chart_reset(Clock::time_point chart_origin, std::string_view mark);

    bool recording() const { return file_ != nullptr; }
    bool failed() const { return failed_; }
    uint64_t rows() const { return rows_; }
    const std::string& path() const { return path_; }

private:
    bool put(const std::string& text);

    double file_seconds(Clock::time_point chart_origin) const;

    std::FILE* file_ = nullptr;
    std::optional<TickCsv> csv_;
    Clock::time_point start_;
    double chart_offset_ = 0.0;  // seconds from the file's zero to the chart's
    double last_seconds_ = 0.0;  // of the last row written
    std::string row_;
    std::string path_;
    uint64_t rows_ = 0;
    bool failed_ = false;
};

}  // namespace evalapp::visual
