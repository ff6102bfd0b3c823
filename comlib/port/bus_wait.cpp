#include "port/bus_wait.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>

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

// The most passes a count holds: the largest double below 2^64.
constexpr double kMostPasses = 18446744073709549568.0;
// The longest FrameDelay stored, exactly a float.
constexpr float kLongestFrameDelay = 1e10f;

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
    // Counted in whole numbers: a floating counter stops counting (a float at 2^24). A count
    // beyond 64 bits (millennia of passes) waits as long as 64 bits count.
    const auto passes = static_cast<uint64_t>(std::min(std::ceil(delay), kMostPasses));
    for (uint64_t pass = 0; pass < passes; ++pass) {
        kernel::pump_messages();
        std::this_thread::yield();  // a long count is a long wait, not a processor kept busy
    }
}

float checked_delay(float value, const char* property) {
    if (std::isinf(value) && value > 0)
        com::raise_invalid_argument(std::string(property) +
                                    " cannot be infinite: that wait would never end (give a number of seconds or passes)");
    return value;
}

float clamped_frame_delay(float value) {
    if (value < 0.0f) return 0.0f;
    if (value > kLongestFrameDelay) return kLongestFrameDelay;
    return value;
}

}  // namespace vela::comlib
