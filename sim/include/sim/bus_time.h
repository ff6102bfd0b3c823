#pragma once
// The time one access of a bus takes on real hardware (a port access, an SMBus transaction, an
// adapter's transfer), spent whenever the virtual bus is accessed, so that what runs on the
// virtual board runs at the speed of the real one. None by default: as fast as the machine goes.
//
// In real time the caller waits: spinning for waits shorter than kSpinBelow, as the processor
// itself stalls on a port access and as a sleep could not (the kernel's timer slack alone is
// 50 us), and sleeping until the deadline on the monotonic clock for longer ones. In manual
// time (tests) the clock is moved on instead, so a test sees exactly the time spent.

#include <chrono>

namespace sim {

class Clock;

class BusTime {
public:
    static constexpr std::chrono::microseconds kSpinBelow{100};

    BusTime() = default;
    BusTime(std::chrono::nanoseconds per_access, Clock& clock);

    std::chrono::nanoseconds per_access() const { return per_access_; }
    // Never with the machine lock held (machine_lock.h).
    void spend() const;

private:
    std::chrono::nanoseconds per_access_{0};
    Clock* clock_ = nullptr;
};

}  // namespace sim
