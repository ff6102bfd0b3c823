// The delay properties of the engine, the host adapter and the EEPROM driver: a value that is
// no finite number, or a wait longer than an hour, is refused; the longest wait ends; a long
// timed wait sleeps between its looks at the clock instead of spinning.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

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

struct RefusedDelay {
    float value;
    const char* named;  // in the error description
};

TEST_F(Delays, NoNumbersAndWaitsLongerThanAnHourAreRefusedAndTheOldValueKept) {
    const RefusedDelay kRefused[] = {
        {std::numeric_limits<float>::infinity(), "must be a finite number of seconds or passes"},
        {-std::numeric_limits<float>::infinity(), "must be a finite number of seconds or passes"},
        {std::numeric_limits<float>::quiet_NaN(), "must be a finite number of seconds or passes"},
        {3600.5f, "3600.5 is longer than the longest wait, 3600 seconds (one hour)"},
        {2e10f, "2e+10 is longer than the longest wait, 3600 seconds (one hour)"},
        {3e38f, "3e+38 is longer than the longest wait, 3600 seconds (one hour)"},
    };
    auto r = root();
    for (const DelayProperty& p : kDelayProperties) {
        SCOPED_TRACE(p.name);
        ASSERT_EQ(p.put(*r, 3600.0f), S_OK);  // an hour is allowed
        for (const RefusedDelay& bad : kRefused) {
            SCOPED_TRACE(bad.value);
            EXPECT_EQ(p.put(*r, bad.value), CTL_E_ILLEGALFUNCTIONCALL);  // Invalid procedure call or argument
            EXPECT_NE(vela::com::error_description().find(bad.named), std::string::npos)
                << vela::com::error_description();
            float stored = -1.0f;
            ASSERT_EQ(p.get(*r, &stored), S_OK);
            EXPECT_EQ(stored, 3600.0f);
        }
        ASSERT_EQ(p.put(*r, 0.0f), S_OK);
    }
}

// Counted in passes, a delay may be far above 3600 (any 16-bit count, say) but not without end;
// turning the count back into seconds is refused while it would be longer than an hour.
TEST_F(Delays, PassCountsAreBoundByTheirOwnLimitAndStayBoundWhenTheyBecomeSeconds) {
    struct Case {
        const char* name;
        HRESULT (*put)(_VelaComPort&, float);
        HRESULT (*relative)(_VelaComPort&, VARIANT_BOOL);
    };
    const Case kCases[] = {
        {"engine Delay", kDelayProperties[0].put, [](_VelaComPort& r, VARIANT_BOOL on) { return engine_of(r)->put_RelativeDelayOn(on); }},
        {"engine FrameDelay", kDelayProperties[1].put, [](_VelaComPort& r, VARIANT_BOOL on) { return engine_of(r)->put_RelativeDelayOn(on); }},
        {"EEPROM FrameDelay", kDelayProperties[3].put, [](_VelaComPort& r, VARIANT_BOOL on) { return eeprom_of(r)->put_RelativeDelayOn(on); }},
    };
    auto r = root();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.put(*r, 32767.0f), CTL_E_ILLEGALFUNCTIONCALL);  // as seconds: nine hours
        EXPECT_NE(vela::com::error_description().find("set RelativeDelayOn first"), std::string::npos)
            << vela::com::error_description();
        ASSERT_EQ(c.relative(*r, VARIANT_TRUE), S_OK);
        EXPECT_EQ(c.put(*r, 32767.0f), S_OK);
        EXPECT_EQ(c.put(*r, 1e7f), S_OK);
        EXPECT_EQ(c.put(*r, 3e38f), CTL_E_ILLEGALFUNCTIONCALL);
        EXPECT_NE(vela::com::error_description().find("3e+38 is longer than the longest wait, 10000000 passes"),
                  std::string::npos)
            << vela::com::error_description();
        EXPECT_EQ(c.relative(*r, VARIANT_FALSE), CTL_E_ILLEGALFUNCTIONCALL);  // 1e7 seconds
        ASSERT_EQ(c.put(*r, 2.0f), S_OK);
        EXPECT_EQ(c.relative(*r, VARIANT_FALSE), S_OK);
        ASSERT_EQ(c.put(*r, 0.0f), S_OK);
    }
}

TEST_F(Delays, TheEepromsWholeSecondDelayIsBoundToAnHourToo) {
    auto eeprom = eeprom_of(*root());
    ASSERT_EQ(eeprom->put_Delay(3600), S_OK);
    EXPECT_EQ(eeprom->put_Delay(3601), CTL_E_ILLEGALFUNCTIONCALL);
    EXPECT_NE(vela::com::error_description().find("Delay 3601 is longer than the longest wait"), std::string::npos)
        << vela::com::error_description();
    EXPECT_EQ(eeprom->put_Delay(32767), CTL_E_ILLEGALFUNCTIONCALL);
    int16_t stored = 0;
    ASSERT_EQ(eeprom->get_Delay(&stored), S_OK);
    EXPECT_EQ(stored, 3600);
    ASSERT_EQ(eeprom->put_RelativeDelayOn(VARIANT_TRUE), S_OK);
    EXPECT_EQ(eeprom->put_Delay(32767), S_OK);  // passes
    ASSERT_EQ(eeprom->put_Delay(0), S_OK);
}

// A clock that leaps a thousand seconds per reading: the longest wait, an hour, ends after a
// few readings.
struct LeapingClock {
    double now = 0.0;
    int readings = 0;
    static double read(void* self) {
        auto* clock = static_cast<LeapingClock*>(self);
        ++clock->readings;
        return clock->now += 1000.0;
    }
};

TEST_F(Delays, TheLongestWaitEnds) {
    auto engine = engine_of(*root());
    ASSERT_EQ(engine->put_Delay(3600.0f), S_OK);
    LeapingClock clock;
    vela::kernel::set_wait_clock(LeapingClock::read, &clock);
    EXPECT_EQ(engine->StopBit(), S_OK);
    vela::kernel::set_wait_clock(nullptr, nullptr);
    // Each wait reads the clock about five times; a stop bit has a few waits.
    EXPECT_GT(clock.readings, 4);
    EXPECT_LT(clock.readings, 100);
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
