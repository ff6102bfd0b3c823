/*
 * Tests the _SMBus host adapter reached through the root object's SMBus property. Each `adapter()`
 * call rebuilds the virtual machine with the default topology and the chosen system, so every case
 * starts from a fresh world. `chip()` reaches the simulated chip behind the host bus, which lets a
 * test set and inspect registers around the COM calls. The tests cover which systems may use the
 * host, a base address sent with every access, failure descriptions, FrameDelay clamping and the
 * wait after each access.
 */
#include <gtest/gtest.h>

#include "sim/host_bus.h"
#include "sim/tmx7410.h"
#include "surface_fixture.h"
#include "vela/com/error_info.h"
#include "vela/kernel/clock.h"
#include "vela/kernel/pump.h"

namespace {

using namespace vela::velacom;
using vela::com::ComPtr;
using vela::test::child;
using vela::test::LibrarySurface;

class HostAdapter : public LibrarySurface {
protected:
    // The root is created only after `machine()` has set the topology and system, so the adapter
    // sees the system given here.
    ComPtr<_SMBus> adapter(std::string_view os) {
        machine(sim::kDefaultTopology, os);
        return child(*root(), &_VelaComPort::get_SMBus);
    }
    sim::Tmx7410& chip() { return *world_->host_bus()->chip(); }
};

// On the NT family (nt4, 2000, xp) the adapter reports base 0, reads answer 0 and writes never
// reach the chip, yet every call still returns S_OK.
TEST_F(HostAdapter, EachSystemDecidesOnceWhetherTheHostMayBeUsed) {
    struct Case {
        const char* os;
        bool usable;
    } cases[] = {{"95", true},   {"95osr2", true}, {"98", true},    {"98se", true},
                 {"me", true},   {"nt4", false},   {"2000", false}, {"xp", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.os);
        auto a = adapter(c.os);
        int32_t base = -1;
        uint8_t value = 9;
        ASSERT_EQ(a->get_SMBusBaseAddress(&base), S_OK);
        EXPECT_EQ(base, c.usable ? 0xB00 : 0);
        ASSERT_EQ(a->PortRead(0x2E, 0x3E, &value), S_OK);
        EXPECT_EQ(value, c.usable ? 0x41 : 0);
        // Clearing the register first makes the check below tell a write that arrived from one
        // that was dropped.
        chip().poke(0x39, 0x00);
        ASSERT_EQ(a->PortWrite(0x2E, 0x39, 0x11), S_OK);
        EXPECT_EQ(chip().peek(0x39), c.usable ? 0x11 : 0x00);
    }
}

TEST_F(HostAdapter, AddressesTravelAsArguments) {
    auto a = adapter("98");
    uint8_t value = 0;
    // The device address given as an argument, 0x2E, is the one used; the stored 0x10 has no
    // effect on the read.
    a->put_DeviceAddress(0x10);  // kept for the client, never sent
    ASSERT_EQ(a->PortRead(0x2E, 0x3E, &value), S_OK);
    EXPECT_EQ(value, 0x41);
    a->put_SMBusBaseAddress(0xC00);  // the next access passes the new base
    // No controller sits at 0xC00, so the failure proves the changed base travelled with this
    // access.
    EXPECT_EQ(a->PortRead(0x2E, 0x3E, &value), CTL_E_DEVICEIOERROR);
    a->put_SMBusBaseAddress(0xB00);
    ASSERT_EQ(a->PortRead(0x2E, 0x3E, &value), S_OK);
    EXPECT_EQ(value, 0x41);
}

// A transfer the service could not carry out is the member's error with the service's
// reason, never a made-up byte; the chip is left as it was.
TEST_F(HostAdapter, FailedTransfersAreErrorsThatSayWhy) {
    auto a = adapter("98");
    struct Case {
        int32_t base;
        uint8_t device;
        const char* read_text;
        const char* write_text;
    } cases[] = {
        {0xB00, 0x2F,
         "ReadSMB: cannot read register 0x3E of device 0x2F on the host SMBus at base 0xB00: no device answered",
         "WriteSMB: cannot write register 0x39 of device 0x2F on the host SMBus at base 0xB00: no device answered"},
        {0xC00, 0x2E, "ReadSMB: no SMBus host controller at base 0xC00 (found at 0xB00)",
         "WriteSMB: no SMBus host controller at base 0xC00 (found at 0xB00)"},
        {0xB00, 0x90, "ReadSMB: device address 0x90 out of range (0x03-0x77)",
         "WriteSMB: device address 0x90 out of range (0x03-0x77)"},
    };
    // 0x55 is set before any case, so a failed write that still touched the chip would show in the
    // final check.
    chip().poke(0x39, 0x55);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read_text);
        a->put_SMBusBaseAddress(c.base);
        uint8_t value = 7;
        EXPECT_EQ(a->PortRead(c.device, 0x3E, &value), CTL_E_DEVICEIOERROR);
        EXPECT_EQ(vela::com::error_description(), c.read_text);
        EXPECT_EQ(a->PortWrite(c.device, 0x39, 0x11), CTL_E_DEVICEIOERROR);
        EXPECT_EQ(vela::com::error_description(), c.write_text);
    }
    EXPECT_EQ(chip().peek(0x39), 0x55);
}

TEST_F(HostAdapter, FrameDelayIsClamped) {
    auto a = adapter("98");
    struct Case {
        float put, get;
    } cases[] = {{-1.0f, 0.0f}, {2e10f, 1e10f}, {0.5f, 0.5f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        // The -7 sentinel would survive if `get_FrameDelay` wrote nothing, so the comparison fails
        // in that case.
        float stored = -7.0f;
        a->put_FrameDelay(c.put);
        a->get_FrameDelay(&stored);
        EXPECT_EQ(stored, c.get) << c.put;
    }
}

// A clock that moves 1/8 s per reading; the adapter's wait must see half a second pass.
struct SteppingClock {
    double now = 1000.0;
    // Every read advances the clock by 0.125 before returning it, so time passes only as often as
    // the adapter looks at the clock.
    static double read(void* self) { return static_cast<SteppingClock*>(self)->now += 0.125; }
};

TEST_F(HostAdapter, FrameDelayWaitsAfterEveryAccessAlsoWhenDisabled) {
    // "2000" is included because the wait must happen even where host accesses are disabled.
    for (const char* os : {"98", "2000"}) {
        SCOPED_TRACE(os);
        auto a = adapter(os);
        SteppingClock clock;
        int yields = 0;
        vela::kernel::set_wait_clock(SteppingClock::read, &clock);
        vela::kernel::set_message_pump([](void* n) { ++*static_cast<int*>(n); }, &yields);
        a->put_FrameDelay(0.5f);
        uint8_t value = 0;
        const double start = clock.now;
        a->PortRead(0x2E, 0x3E, &value);
        EXPECT_GE(clock.now - start, 0.5);
        // Half a second in 1/8 s steps is four steps, and the test expects one message-pump yield
        // for each.
        EXPECT_EQ(yields, 4);
        // Both hooks point at locals of this iteration, so they must be cleared before `clock` and
        // `yields` go out of scope.
        vela::kernel::set_message_pump(nullptr, nullptr);
        vela::kernel::set_wait_clock(nullptr, nullptr);
    }
}

}  // namespace
