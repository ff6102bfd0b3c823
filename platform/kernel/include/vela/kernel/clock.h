#pragma once
// The clock the library's waits in seconds read: monotonic by default, so midnight and
// clock changes cannot stretch a wait. Tests substitute their own.

namespace vela::kernel {

using ClockSource = double (*)(void* context);  // seconds

void set_wait_clock(ClockSource source, void* context);  // nullptr: back to the monotonic clock
double wait_clock_seconds();

}  // namespace vela::kernel
