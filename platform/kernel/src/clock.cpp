/*
 * Holds the wait clock as a function pointer and a context; set_wait_clock swaps both, and
 * wait_clock_seconds calls whichever is set.
 */
#include "vela/kernel/clock.h"

#include <chrono>

namespace vela::kernel {
namespace {

double monotonic_seconds(void*) {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

ClockSource g_source = monotonic_seconds;
void* g_context = nullptr;

}  // namespace

void set_wait_clock(ClockSource source, void* context) {
    // A null source brings back the monotonic clock, but the context is stored as given even then.
    g_source = source ? source : monotonic_seconds;
    g_context = context;
}

double wait_clock_seconds() { return g_source(g_context); }

}  // namespace vela::kernel
