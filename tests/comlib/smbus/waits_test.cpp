#include <gtest/gtest.h>

#include <cmath>

#include "library_fixture.h"
#include "smbus/smbus_protocall.h"
#include "vela/kernel/clock.h"
#include "vela/kernel/pump.h"

namespace {

using namespace vela::comlib;
using vela::test::LibraryOnVirtualMachine;

// Counts the message-loop passes the library makes, and drives a substituted clock.
class Waits : public LibraryOnVirtualMachine {
protected:
    void SetUp() override {
        start();
        vela::kernel::set_message_pump([](void* self) { ++static_cast<Waits*>(self)->yields_; }, this);
    }
    void TearDown() override {
        vela::kernel::set_message_pump(nullptr, nullptr);
        vela::kernel::set_wait_clock(nullptr, nullptr);
        LibraryOnVirtualMachine::TearDown();
    }
    int yields_ = 0;
    SMBusProtocall engine_;
};

TEST_F(Waits, FrameDelayIsClamped) {
    struct Case {
        float let, stored;
    } cases[] = {{-1.0f, 0.0f}, {2e10f, 1e10f}, {0.5f, 0.5f}, {1e10f, 1e10f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        engine_.put_FrameDelay(c.let);
        EXPECT_EQ(engine_.get_FrameDelay(), c.stored) << c.let;
    }
    engine_.put_Delay(-3.0f);  // Delay is kept as given
    EXPECT_EQ(engine_.get_Delay(), -3.0f);
}

TEST_F(Waits, RelativeWaitsYieldCeilDelayTimes) {
    engine_.put_RelativeDelayOn(VARIANT_TRUE);
    struct Case {
        float delay;
        int per_wait;
    } cases[] = {{2.5f, 3}, {1.0f, 1}, {0.1f, 1}, {3.0f, 3}, {0.0f, 0}, {-3.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        engine_.put_Delay(c.delay);
        yields_ = 0;
        engine_.StartBit();  // two bit waits
        EXPECT_EQ(yields_, 2 * c.per_wait);
    }
}

TEST_F(Waits, FrameWaitEndsEachTransaction) {
    engine_.put_RelativeDelayOn(VARIANT_TRUE);
    engine_.put_FrameDelay(4.0f);
    uint8_t reg = 0x39, value = 0x20;
    engine_.PortWrite(0x5C, reg, value);  // no bit waits (Delay 0), one frame wait
    EXPECT_EQ(yields_, 4);
}

// A clock that moves 1/8 s at every reading, from a time of day; gives up after many readings
// so that a wait that never ends fails the test instead of hanging it.
struct SteppingClock {
    double now;
    bool wraps_at_midnight;
    int readings = 0;
    static double read(void* self) {
        auto& c = *static_cast<SteppingClock*>(self);
        if (++c.readings > 10000) return 1e12;
        c.now += 0.125;
        if (c.wraps_at_midnight && c.now >= 86400.0) c.now -= 86400.0;
        return c.now;
    }
};

TEST_F(Waits, SecondWaitsEndOnTimeAlsoAcrossMidnight) {
    struct Case {
        const char* what;
        double start;
        bool wraps;
        int yields;
    } cases[] = {
        {"daytime", 43200.0, false, 4},
        {"across midnight", 86399.75, true, 5},  // the step back costs one pass
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SteppingClock clock{c.start, c.wraps};
        vela::kernel::set_wait_clock(SteppingClock::read, &clock);
        engine_.put_RelativeDelayOn(VARIANT_FALSE);
        engine_.put_FrameDelay(0.5f);
        yields_ = 0;
        uint8_t reg = 0x39, value = 0x20;
        engine_.PortWrite(0x5C, reg, value);
        EXPECT_LT(clock.readings, 10000);
        EXPECT_EQ(yields_, c.yields);
    }
}

TEST_F(Waits, ZeroDelaysNeverYield) {
    engine_.put_DataInverted(VARIANT_FALSE);
    for (bool relative : {false, true}) {
        engine_.put_RelativeDelayOn(relative ? VARIANT_TRUE : VARIANT_FALSE);
        EXPECT_EQ(engine_.PortRead(0x5C, 0x3E), 0x41);
    }
    EXPECT_EQ(yields_, 0);
}

}  // namespace
