// The delay properties of the engine, the host adapter and the EEPROM driver, as a client of
// the surface sees them: FrameDelay of the engine and the host adapter is kept between 0 and
// 1e10, every other delay as given; a wait of years is one; a long timed wait sleeps between
// its looks at the clock instead of spinning.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include "surface_fixture.h"
#include "vela/com/error_info.h"
#include "vela/kernel/clock.h"

namespace {

using namespace vela::velacom;
using vela::com::ComPtr;
using vela::test::child;
using vela::test::LibrarySurface;

class Delays : public LibrarySurface {
protected:
    void SetUp() override { machine("port 0x378 board chip eeprom; host 0xB00 chip"); }
};

struct DelayProperty {
    const char* name;
    HRESULT (*put)(_VelaComPort&, float);
    HRESULT (*get)(_VelaComPort&, float*);
};

ComPtr<_SMBusProtocall> engine_of(_VelaComPort& r) {
    return child(*child(r, &_VelaComPort::get_PrinterPort), &_PrinterPort::get_SMBusProtocall);
}
ComPtr<_EEPROM> eeprom_of(_VelaComPort& r) { return child(*child(r, &_VelaComPort::get_PrinterPort), &_PrinterPort::get_EEPROM); }

const DelayProperty kDelayProperties[] = {
    {"engine Delay", [](_VelaComPort& r, float v) { return engine_of(r)->put_Delay(v); },
     [](_VelaComPort& r, float* v) { return engine_of(r)->get_Delay(v); }},
    {"engine FrameDelay", [](_VelaComPort& r, float v) { return engine_of(r)->put_FrameDelay(v); },
     [](_VelaComPort& r, float* v) { return engine_of(r)->get_FrameDelay(v); }},
    {"host adapter FrameDelay", [](_VelaComPort& r, float v) { return child(r, &_VelaComPort::get_SMBus)->put_FrameDelay(v); },
     [](_VelaComPort& r, float* v) { return child(r, &_VelaComPort::get_SMBus)->get_FrameDelay(v); }},
    {"EEPROM FrameDelay", [](_VelaComPort& r, float v) { return eeprom_of(r)->put_FrameDelay(v); },
     [](_VelaComPort& r, float* v) { return eeprom_of(r)->get_FrameDelay(v); }},
};

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// What each property keeps of what a client puts, RelativeDelayOn off and on alike.
TEST_F(Delays, StoredAsPutFrameDelayOfTheEngineAndTheHostAdapterClamped) {
    struct Stored {
        float put, get;
    };
    struct Case {
        const DelayProperty& property;
        std::vector<Stored> stored;
    };
    const Case cases[] = {
        {kDelayProperties[0], {{-3.0f, -3.0f}, {0.5f, 0.5f}, {2e10f, 2e10f}, {3e38f, 3e38f}, {-kInfinity, -kInfinity}}},
        {kDelayProperties[1], {{-1.0f, 0.0f}, {0.5f, 0.5f}, {2e10f, 1e10f}, {1e10f, 1e10f}, {kInfinity, 1e10f}, {-kInfinity, 0.0f}}},
        {kDelayProperties[2], {{-1.0f, 0.0f}, {0.5f, 0.5f}, {2e10f, 1e10f}, {1e10f, 1e10f}, {kInfinity, 1e10f}, {-kInfinity, 0.0f}}},
        {kDelayProperties[3], {{-2.0f, -2.0f}, {0.5f, 0.5f}, {2e10f, 2e10f}, {3e38f, 3e38f}, {-kInfinity, -kInfinity}}},
    };
    auto r = root();
    for (const VARIANT_BOOL relative : {VARIANT_FALSE, VARIANT_TRUE}) {
        ASSERT_EQ(engine_of(*r)->put_RelativeDelayOn(relative), S_OK);
        ASSERT_EQ(eeprom_of(*r)->put_RelativeDelayOn(relative), S_OK);
        for (const Case& c : cases) {
            for (const Stored& value : c.stored) {
                SCOPED_TRACE(testing::Message() << c.property.name << " put " << value.put << " relative " << relative);
                ASSERT_EQ(c.property.put(*r, value.put), S_OK) << vela::com::error_description();
                float stored = -7.0f;
                ASSERT_EQ(c.property.get(*r, &stored), S_OK);
                EXPECT_EQ(stored, value.get);
            }
            ASSERT_EQ(c.property.put(*r, 0.0f), S_OK);
        }
    }
}

// The EEPROM's whole-number Delay keeps any 16-bit value; RelativeDelayOn turns on and off
// whatever the delays hold.
TEST_F(Delays, EepromDelayAndRelativeDelayOnStoredAsPut) {
    auto eeprom = eeprom_of(*root());
    for (const int16_t put : {int16_t(-2), int16_t(-32768), int16_t(3601), int16_t(32767)}) {
        SCOPED_TRACE(put);
        ASSERT_EQ(eeprom->put_Delay(put), S_OK);
        int16_t stored = 0;
        ASSERT_EQ(eeprom->get_Delay(&stored), S_OK);
        EXPECT_EQ(stored, put);
    }
    ASSERT_EQ(eeprom->put_FrameDelay(3e38f), S_OK);
    for (const VARIANT_BOOL relative : {VARIANT_TRUE, VARIANT_FALSE, VARIANT_BOOL(5)}) {
        EXPECT_EQ(eeprom->put_RelativeDelayOn(relative), S_OK) << vela::com::error_description();
        VARIANT_BOOL stored = VARIANT_FALSE;
        ASSERT_EQ(eeprom->get_RelativeDelayOn(&stored), S_OK);
        EXPECT_EQ(stored, relative);
    }
    auto engine = engine_of(*root());
    ASSERT_EQ(engine->put_Delay(2e10f), S_OK);
    ASSERT_EQ(engine->put_RelativeDelayOn(VARIANT_TRUE), S_OK);
    EXPECT_EQ(engine->put_RelativeDelayOn(VARIANT_FALSE), S_OK) << vela::com::error_description();
    ASSERT_EQ(engine->put_Delay(0.0f), S_OK);
    ASSERT_EQ(eeprom->put_Delay(0), S_OK);
    ASSERT_EQ(eeprom->put_FrameDelay(0.0f), S_OK);
}

// A wait that would never end is the one value refused, naming the property; the stored
// value stays. (The engine's and the host adapter's FrameDelay take it as 1e10, above.)
TEST_F(Delays, AnEndlessWaitIsRefusedAndTheOldValueKept) {
    auto r = root();
    for (const DelayProperty& p : {kDelayProperties[0], kDelayProperties[3]}) {
        SCOPED_TRACE(p.name);
        ASSERT_EQ(p.put(*r, 2.5f), S_OK);
        EXPECT_EQ(p.put(*r, kInfinity), CTL_E_ILLEGALFUNCTIONCALL);  // Invalid procedure call or argument
        EXPECT_NE(vela::com::error_description().find("cannot be infinite: that wait would never end"), std::string::npos)
            << vela::com::error_description();
        float stored = -1.0f;
        ASSERT_EQ(p.get(*r, &stored), S_OK);
        EXPECT_EQ(stored, 2.5f);
        ASSERT_EQ(p.put(*r, 0.0f), S_OK);
    }
}

// A clock that leaps a hundred million seconds (three years) per reading.
struct LeapingClock {
    double now = 0.0;
    int readings = 0;
    static double read(void* self) {
        auto* clock = static_cast<LeapingClock*>(self);
        ++clock->readings;
        return clock->now += 1e8;
    }
};

// A client may ask for a wait of years, and gets one: it ends once the years have passed.
TEST_F(Delays, AWaitOfYearsEndsWhenTheYearsHavePassed) {
    auto engine = engine_of(*root());
    ASSERT_EQ(engine->put_Delay(1e9f), S_OK);  // some 32 years
    LeapingClock clock;
    vela::kernel::set_wait_clock(LeapingClock::read, &clock);
    EXPECT_EQ(engine->StopBit(), S_OK);
    vela::kernel::set_wait_clock(nullptr, nullptr);
    ASSERT_EQ(engine->put_Delay(0.0f), S_OK);
    // A stop bit has two waits; each reads the clock once to start and then every leap.
    EXPECT_GE(clock.now, 2 * 1e9);
    EXPECT_LE(clock.readings, 2 * (1 + 11));
}

// The monotonic clock, counting the readings made while more than 2 ms of a wait were left.
struct CountingClock {
    double start = -1.0;
    double wait = 0.0;
    int early_readings = 0;
    static double read(void* self) {
        auto* clock = static_cast<CountingClock*>(self);
        const double now = double(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::steady_clock::now().time_since_epoch())
                                      .count()) *
                           1e-9;
        if (clock->start < 0.0) clock->start = now;
        if (now - clock->start < clock->wait - 2e-3) ++clock->early_readings;
        return now;
    }
};

// Not a timing: a spinning wait looks at the clock thousands of times in 60 ms, a sleeping one
// once per slice of sleep (5 ms at most), however fast the machine.
TEST_F(Delays, ALongTimedWaitSleepsBetweenLooksAtTheClock) {
    auto adapter = child(*root(), &_VelaComPort::get_SMBus);
    ASSERT_EQ(adapter->put_FrameDelay(0.06f), S_OK);
    CountingClock clock;
    clock.wait = 0.06;
    vela::kernel::set_wait_clock(CountingClock::read, &clock);
    uint8_t value = 0;
    adapter->PortRead(0x2E, 0x3E, &value);  // one access, one frame wait
    vela::kernel::set_wait_clock(nullptr, nullptr);
    EXPECT_GT(clock.early_readings, 0);
    EXPECT_LT(clock.early_readings, 40);
}

}  // namespace
