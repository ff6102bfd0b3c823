#pragma once
// "Record to file": every tick written to a CSV file as it is read, each row handed to the
// system at once, so a run that ends badly still leaves every row it read. Nothing here uses Qt.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "visual/tick_csv.h"

namespace evalapp::visual {

class TickRecorder {
public:
    TickRecorder() = default;
    ~TickRecorder() { stop(); }
    TickRecorder(const TickRecorder&) = delete;
    TickRecorder& operator=(const TickRecorder&) = delete;

    // Starts a new file (replacing one there was) with the header; false when it cannot.
    bool start(const std::string& path, TickCsv::Clock::time_point origin);
    // Appends the tick's row; a failed write stops the recording and sets failed().
    void record(const Tick& tick);
    void stop();
    // The chart was reset: later ticks count their seconds from this wall-clock time.
    void restart_clock(TickCsv::Clock::time_point origin);

    bool recording() const { return file_ != nullptr; }
    bool failed() const { return failed_; }
    uint64_t rows() const { return rows_; }
    const std::string& path() const { return path_; }

private:
    bool put(const std::string& text);

    std::FILE* file_ = nullptr;
    std::optional<TickCsv> csv_;
    std::string row_;
    std::string path_;
    uint64_t rows_ = 0;
    bool failed_ = false;
};

}  // namespace evalapp::visual
