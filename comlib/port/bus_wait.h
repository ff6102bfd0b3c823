#pragma once
// The optional pauses of the bus drivers. Either a number of passes of the caller's message
// loop or a time in seconds on the platform's wait clock; every pass lets pending messages run.
// A client may ask for any length, years included; however long, a wait never spins: a timed
// one sleeps between its looks at the clock, and each pass gives the processor away.

namespace vela::comlib {

// Delay not above 0 (or not a number) returns at once without yielding.
// relative: ceil(delay) passes; otherwise until delay seconds have passed.
void bus_wait(double delay, bool relative);

// A delay a client lets, stored as given: only one that would never end (+infinity) is
// refused, with the invalid-argument error naming `property`.
float checked_delay(float value, const char* property);

// A FrameDelay a client lets: below 0 is stored as 0, above 1e10 as 1e10, anything else as
// given.
float clamped_frame_delay(float value);

// Until `seconds` have passed on the wait clock, yielding between looks. A clock that steps
// back (a wrap, a substituted clock at midnight) costs at most one pass, never a stall. Between
// looks the thread sleeps, a few milliseconds at most, and only while more than the last
// millisecond is left: that millisecond is watched closely, so short waits stay exact.
void wait_seconds(double seconds);

}  // namespace vela::comlib
