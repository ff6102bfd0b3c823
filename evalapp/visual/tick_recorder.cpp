#include "visual/tick_recorder.h"

namespace evalapp::visual {

bool TickRecorder::start(const std::string& path, TickCsv::Clock::time_point origin) {
    stop();
    failed_ = false;
    rows_ = 0;
    path_ = path;
    file_ = std::fopen(path.c_str(), "we");
    if (!file_) return !(failed_ = true);
    csv_.emplace(origin);
    if (!put(TickCsv::header())) return false;
    return true;
}

void TickRecorder::record(const Tick& tick) {
    if (!file_) return;
    row_.clear();
    csv_->append_row(tick, row_);
    if (put(row_)) ++rows_;
}

bool TickRecorder::put(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fflush(file_) == 0) return true;
    failed_ = true;
    stop();
    return false;
}

void TickRecorder::restart_clock(TickCsv::Clock::time_point origin) {
    if (csv_) csv_.emplace(origin);
}

void TickRecorder::stop() {
    if (!file_) return;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
}

}  // namespace evalapp::visual
