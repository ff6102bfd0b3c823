#pragma once
// The optional pauses of the bus drivers. Either a number of passes of the caller's message
// loop or a time in seconds on the platform's wait clock; every pass lets pending messages run.

namespace vela::comlib {

// Delay not above 0 (or not a number) returns at once without yielding.
// relative: ceil(delay) passes; otherwise until delay seconds have passed.
void bus_wait(double delay, bool relative);

// Until `seconds` have passed on the wait clock, yielding between looks. A clock that steps
// back (a wrap, a substituted clock at midnight) costs at most one pass, never a stall.
void wait_seconds(double seconds);

}  // namespace vela::comlib
