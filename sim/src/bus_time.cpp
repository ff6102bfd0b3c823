#include "sim/bus_time.h"

#include <time.h>

#include <cerrno>
#include <cstdint>

#include "sim/clock.h"
#include "sim/machine_lock.h"

namespace sim {
namespace {

constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;

int64_t monotonic_ns() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// An absolute deadline: a signal that wakes the sleep early sends it back to the same end.
void sleep_until(int64_t deadline_ns) {
    const timespec deadline{time_t(deadline_ns / kNanosecondsPerSecond), long(deadline_ns % kNanosecondsPerSecond)};
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

void wait_real_time(std::chrono::nanoseconds time) {
    const int64_t deadline = monotonic_ns() + time.count();
    if (time < BusTime::kSpinBelow) {
        while (monotonic_ns() < deadline) relax();
        return;
    }
    sleep_until(deadline);
}

}  // namespace

BusTime::BusTime(std::chrono::nanoseconds per_access, Clock& clock) : per_access_(per_access), clock_(&clock) {}

// Called before the machine lock is taken: the wait in real time must not hold other buses up.
void BusTime::spend() const {
    if (per_access_.count() <= 0 || !clock_) return;
    {
        const std::lock_guard lock(machine_lock());
        if (clock_->manual()) {
            clock_->advance(std::chrono::duration<double>(per_access_).count());
            return;
        }
    }
    wait_real_time(per_access_);
}

}  // namespace sim
