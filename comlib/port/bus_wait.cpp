#include "port/bus_wait.h"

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
    if (!relative) return wait_seconds(delay);
    // A float counter would stop counting at 2^24; a double counts every pass of any delay.
    for (double passes = 0.0; passes < delay; passes += 1.0) kernel::pump_messages();
}

}  // namespace vela::comlib
