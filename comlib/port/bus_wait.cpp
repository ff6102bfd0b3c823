#include "port/bus_wait.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "vela/com/error.h"
#include "vela/kernel/clock.h"
#include "vela/kernel/pump.h"

namespace vela::comlib {

void wait_seconds(double seconds) {
    double elapsed = 0.0;
    double last = kernel::wait_clock_seconds();
    while (elapsed < seconds) {
        kernel::pump_messages();
        const double now = kernel::wait_clock_seconds();
        if (now > last) elapsed += now - last;
        last = now;
    }
}

void bus_wait(double delay, bool relative) {
    if (!(delay > 0.0)) return;
    delay = std::min(delay, kLongestWait);
    if (!relative) return wait_seconds(delay);
    // Counted in whole numbers: a floating counter stops counting (a float at 2^24).
    const auto passes = static_cast<uint64_t>(std::ceil(delay));
    for (uint64_t pass = 0; pass < passes; ++pass) kernel::pump_messages();
}

float checked_delay(float value, const char* property) {
    if (!std::isfinite(value)) com::raise_invalid_argument(std::string(property) + " must be a finite number of seconds or passes");
    return value;
}

}  // namespace vela::comlib
