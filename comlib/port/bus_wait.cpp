#include "port/bus_wait.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include <time.h>

#include "vela/com/error.h"
#include "vela/kernel/clock.h"
#include "vela/kernel/pump.h"

namespace vela::comlib {

namespace {

// The end of a wait is watched closely for this long; before it the thread sleeps.
constexpr double kWatchedEnd = 1e-3;
// The longest sleep between passes: messages still run about this often during a long wait.
constexpr double kLongestSleep = 5e-3;

// The shortest text that reads back as `value`, whatever the locale.
std::string number_text(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

void sleep_seconds(double seconds) {
    const timespec pause{0, static_cast<long>(seconds * 1e9)};
    ::nanosleep(&pause, nullptr);  // woken early by a signal: the next pass looks again
}

}  // namespace

void wait_seconds(double seconds) {
    double elapsed = 0.0;
    double last = kernel::wait_clock_seconds();
    while (elapsed < seconds) {
        kernel::pump_messages();
        const double left = seconds - elapsed;
        if (left > 2 * kWatchedEnd) sleep_seconds(std::min(left - kWatchedEnd, kLongestSleep));
        const double now = kernel::wait_clock_seconds();
        if (now > last) elapsed += now - last;
        last = now;
    }
}

void bus_wait(double delay, bool relative) {
    if (!(delay > 0.0)) return;
    if (!relative) return wait_seconds(delay);
    // Counted in whole numbers: a floating counter stops counting (a float at 2^24).
    const auto passes = static_cast<uint64_t>(std::ceil(delay));
    for (uint64_t pass = 0; pass < passes; ++pass) kernel::pump_messages();
}

float checked_delay(float value, bool relative, const char* property) {
    if (!std::isfinite(value)) com::raise_invalid_argument(std::string(property) + " must be a finite number of seconds or passes");
    if (relative && value > kLongestPassCount)
        com::raise_invalid_argument(std::string(property) + " " + number_text(value) +
                                    " is longer than the longest wait, 10000000 passes");
    if (!relative && value > kLongestWait)
        com::raise_invalid_argument(std::string(property) + " " + number_text(value) +
                                    " is longer than the longest wait, 3600 seconds (one hour)" +
                                    " (to count passes, set RelativeDelayOn first)");
    return value;
}

}  // namespace vela::comlib
