// The delay properties of the engine, the host adapter and the EEPROM driver: a value that is
// no finite number is refused, and whatever finite value is set, a wait ends.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "surface_fixture.h"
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

TEST_F(Delays, NonFiniteValuesAreRefusedAndTheOldValueKept) {
    const float kInvalid[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
    auto r = root();
    for (const DelayProperty& p : kDelayProperties) {
        SCOPED_TRACE(p.name);
        ASSERT_EQ(p.put(*r, 0.25f), S_OK);
        for (const float bad : kInvalid) {
            SCOPED_TRACE(bad);
            EXPECT_EQ(p.put(*r, bad), CTL_E_ILLEGALFUNCTIONCALL);  // Invalid procedure call or argument
            float stored = -1.0f;
            ASSERT_EQ(p.get(*r, &stored), S_OK);
            EXPECT_EQ(stored, 0.25f);
        }
        ASSERT_EQ(p.put(*r, 0.0f), S_OK);
    }
}

// A clock that leaps a billion seconds per reading: a wait of 3e38 seconds, which the engine
// stores as set, ends once the longest wait (1e10 s) has passed.
struct LeapingClock {
    double now = 0.0;
    int readings = 0;
    static double read(void* self) {
        auto* clock = static_cast<LeapingClock*>(self);
        ++clock->readings;
        return clock->now += 1e9;
    }
};

TEST_F(Delays, HugeFiniteDelaysStillEnd) {
    auto engine = engine_of(*root());
    ASSERT_EQ(engine->put_Delay(3e38f), S_OK);
    float stored = 0.0f;
    ASSERT_EQ(engine->get_Delay(&stored), S_OK);
    EXPECT_EQ(stored, 3e38f);
    LeapingClock clock;
    vela::kernel::set_wait_clock(LeapingClock::read, &clock);
    EXPECT_EQ(engine->StopBit(), S_OK);
    vela::kernel::set_wait_clock(nullptr, nullptr);
    // Each wait of a stop bit reads the clock about eleven times; a stop bit has a few waits.
    EXPECT_GT(clock.readings, 10);
    EXPECT_LT(clock.readings, 200);
}

}  // namespace
