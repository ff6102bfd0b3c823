#pragma once
// The optional pauses of the bus drivers. Either a number of passes of the caller's message
// loop or a time in seconds on the platform's wait clock; every pass lets pending messages run.

namespace vela::comlib {

// The longest wait a client may ask for: one hour in seconds, and ten million passes, under an
// hour however slowly the message loop runs. Anything longer is a mistake (a unit slip, an
// uninitialised float), and a bus held that long looks hung.
inline constexpr double kLongestWait = 3600.0;
inline constexpr double kLongestPassCount = 1e7;

// Delay not above 0 (or not a number) returns at once without yielding.
// relative: ceil(delay) passes; otherwise until delay seconds have passed.
void bus_wait(double delay, bool relative);

// A delay a client lets: a finite number not above the longest wait in its unit (passes when
// `relative`), or the invalid-argument error naming `property`. Turning RelativeDelayOn off
// checks the stored delays again as seconds.
float checked_delay(float value, bool relative, const char* property);

// Until `seconds` have passed on the wait clock, yielding between looks. A clock that steps
// back (a wrap, a substituted clock at midnight) costs at most one pass, never a stall. Between
// looks the thread sleeps, a few milliseconds at most, and only while more than the last
// millisecond is left: that millisecond is watched closely, so short waits stay exact.
void wait_seconds(double seconds);

}  // namespace vela::comlib
