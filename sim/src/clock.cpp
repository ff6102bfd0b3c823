#include "sim/clock.h"

#include <chrono>
#include <stdexcept>

namespace sim {

namespace {
// Taken when the library is loaded, which is as the process starts.
const std::chrono::steady_clock::time_point g_process_start = std::chrono::steady_clock::now();
}  // namespace

double Clock::now() const {
    if (manual_) return manual_now_;
    const auto since_boot = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since_boot).count();
}

double Clock::since_start() const {
    if (manual_) return manual_now_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_process_start).count();
}

void Clock::set_manual(double seconds) {
    manual_ = true;
    manual_now_ = seconds;
}

// Time that jumps in real mode or runs backwards would make the models lie, so both are
// refused rather than ignored.
void Clock::advance(double seconds) {
    if (!manual_) throw std::logic_error("Clock::advance needs manual time");
    if (seconds < 0) throw std::invalid_argument("Clock::advance cannot go back in time");
    manual_now_ += seconds;
}

void Clock::set_real() {
    manual_ = false;
}

}  // namespace sim
