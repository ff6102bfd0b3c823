/*
 * Checks two process-wide hooks used by waits. The message pump callback is called with its
 * context only on the thread that installed it, and does nothing when unset. The wait clock is
 * monotonic until a substitute function with its context replaces it, and the real clock comes
 * back once both are cleared with nulls.
 */
#include <gtest/gtest.h>

#include <thread>

#include "vela/kernel/clock.h"
#include "vela/kernel/pump.h"

namespace {

TEST(MessagePump, CallsTheInstalledHookWithItsContext) {
    int pumped = 0;
    vela::kernel::pump_messages();  // no hook: nothing happens
    vela::kernel::set_message_pump([](void* count) { ++*static_cast<int*>(count); }, &pumped);
    vela::kernel::pump_messages();
    vela::kernel::pump_messages();
    EXPECT_EQ(pumped, 2);
    vela::kernel::set_message_pump(nullptr, nullptr);
    vela::kernel::pump_messages();
    EXPECT_EQ(pumped, 2);
}

// A worker thread's waits must not run the messages of the thread that installed the hook.
TEST(MessagePump, OnlyTheThreadThatInstalledItPumps) {
    int pumped = 0;
    vela::kernel::set_message_pump([](void* count) { ++*static_cast<int*>(count); }, &pumped);
    std::thread([] {
        for (int i = 0; i < 3; ++i) vela::kernel::pump_messages();
    }).join();
    // The worker made three calls and none reached the hook, while the installing thread's next
    // call raises the count to 1.
    EXPECT_EQ(pumped, 0);
    vela::kernel::pump_messages();
    EXPECT_EQ(pumped, 1);
    vela::kernel::set_message_pump(nullptr, nullptr);
}

TEST(WaitClock, MonotonicUntilSubstituted) {
    const double a = vela::kernel::wait_clock_seconds();
    const double b = vela::kernel::wait_clock_seconds();
    EXPECT_LE(a, b);
    double fake = 86399.5;
    vela::kernel::set_wait_clock([](void* t) { return *static_cast<double*>(t); }, &fake);
    EXPECT_EQ(vela::kernel::wait_clock_seconds(), 86399.5);
    vela::kernel::set_wait_clock(nullptr, nullptr);
    // Comparing with b, which was read before the substitute, shows that the real clock resumed
    // rather than the fake value staying in place.
    EXPECT_GE(vela::kernel::wait_clock_seconds(), b);
}

}  // namespace
