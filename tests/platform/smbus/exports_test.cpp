/*
 * Checks the SMBus service's C entry points against the simulated machine that use_virtual_machine
 * builds from a topology string. The default machine has a host controller at 0xB00 with a chip at
 * 0x2E; other topologies add I2C adapters or leave the machine with none. A call returns the byte,
 * or 0 for a write, on success and -1 on failure. SmbusLastError and SmbusLastErrorKind then give
 * the reason per thread. Peeks at the simulated chips confirm what writes really stored.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <string>
#include <thread>

#include "sim/host_bus.h"
#include "sim/i2c_adapter.h"
#include "sim/tmx7410.h"
#include "sim/world.h"
#include "vela/smbus.h"
#include "virtual_machine.h"

namespace {

// The host controller base that the default machine reports through GetSMBBA.
constexpr int32_t kBase = 0xB00;
constexpr int32_t kChip = 0x2E;
// A read-only register; the chip answers 0x41 there whatever is written.
constexpr int32_t kCompanyId = 0x3E;
// A writable register, used for round trips.
constexpr int32_t kLimit = 0x39;

// The C entry points over the virtual machine: what any client of the service sees.
class ServiceEntries : public testing::Test {
protected:
    void SetUp() override { vela::test::use_virtual_machine(); }
    // Reads the simulated chip directly, bypassing the service, so a test can see what a write
    // really stored.
    static uint8_t chip_register(uint8_t reg) { return sim::process_world().host_bus()->chip()->peek(reg); }
};

TEST_F(ServiceEntries, DefaultMachineHasTheChipOnTheHostBus) {
    EXPECT_EQ(GetSMBBA(), kBase);
    EXPECT_EQ(ReadSMB(kBase, kChip, kCompanyId), 0x41);
}

TEST_F(ServiceEntries, WrittenLimitReadsBack) {
    // 0x00 and 0xFF are the bounds of a byte; 0xFF must come back as data, because the int32_t
    // result keeps it apart from -1.
    for (int32_t value : {0x00, 0x55, 0xFF}) {
        SCOPED_TRACE(value);
        ASSERT_EQ(WriteSMB(kBase, kChip, kLimit, value), 0) << SmbusLastError();
        EXPECT_EQ(chip_register(kLimit), value);
        EXPECT_EQ(ReadSMB(kBase, kChip, kLimit), value);  // 0xFF is a byte here, not a failure
    }
}

TEST_F(ServiceEntries, ReadOnlyRegisterIgnoresWrites) {
    EXPECT_EQ(WriteSMB(kBase, kChip, kCompanyId, 0x00), 0);
    EXPECT_EQ(ReadSMB(kBase, kChip, kCompanyId), 0x41);
}

TEST_F(ServiceEntries, FailingCallsGiveMinusOneAndTheReason) {
    struct Case {
        int32_t base, device, reg;
        const char* reason;
    } cases[] = {
        {kBase, 0x90, kLimit, "device address 0x90 out of range (0x03-0x77)"},
        {kBase, 0x02, kLimit, "device address 0x2 out of range (0x03-0x77)"},
        {kBase, 0x78, kLimit, "device address 0x78 out of range (0x03-0x77)"},
        {kBase, -1, kLimit, "device address -0x1 out of range (0x03-0x77)"},
        {kBase, kChip, 0x100, "register 0x100 out of range (0x00-0xFF)"},
        {kBase, kChip, -1, "register -0x1 out of range (0x00-0xFF)"},
        {0xB20, kChip, kLimit, "no SMBus host controller at base 0xB20 (found at 0xB00)"},
    };
    // Reads and writes validate the same way, so each case expects the same text from both. Device
    // addresses outside 0x03-0x77 are refused, negatives print as -0x1, and a wrong base is
    // answered with where the controller was found.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(ReadSMB(c.base, c.device, c.reg), -1);
        EXPECT_STREQ(SmbusLastError(), c.reason);
        EXPECT_EQ(WriteSMB(c.base, c.device, c.reg, 0x12), -1);
        EXPECT_STREQ(SmbusLastError(), c.reason);
    }
    EXPECT_NE(chip_register(kLimit), 0x12);  // no failing write reached the chip
}

// 0x2F is in range, but no chip sits there on the default machine, so the failure comes from the
// bus transaction and names the register, the device and the base.
TEST_F(ServiceEntries, AbsentDeviceDoesNotAnswer) {
    EXPECT_EQ(ReadSMB(kBase, 0x2F, kLimit), -1);
    EXPECT_STREQ(SmbusLastError(),
                 "cannot read register 0x39 of device 0x2F on the host SMBus at base 0xB00: no device answered");
    EXPECT_EQ(WriteSMB(kBase, 0x2F, kLimit, 0x12), -1);
    EXPECT_STREQ(SmbusLastError(),
                 "cannot write register 0x39 of device 0x2F on the host SMBus at base 0xB00: no device answered");
}

TEST_F(ServiceEntries, ValueOutsideAByteIsRefusedNotTruncated) {
    const uint8_t before = chip_register(kLimit);
    for (int32_t value : {0x100, 0x155, -1}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(WriteSMB(kBase, kChip, kLimit, value), -1);
        EXPECT_EQ(chip_register(kLimit), before);
    }
    // The last text comes from -1, the loop's final value.
    EXPECT_STREQ(SmbusLastError(), "value -0x1 out of range (0x00-0xFF)");
}

TEST_F(ServiceEntries, LastErrorBelongsToTheFailingThread) {
    ASSERT_EQ(ReadSMB(0xB20, kChip, kLimit), -1);
    std::string other;
    std::thread([&] {
        ReadSMB(kBase, 0x90, kLimit);
        other = SmbusLastError();
    }).join();
    EXPECT_EQ(other, "device address 0x90 out of range (0x03-0x77)");
    EXPECT_STREQ(SmbusLastError(), "no SMBus host controller at base 0xB20 (found at 0xB00)");
}

// A topology without a host line, the empty one included, reports base 0; a host needs no chip for
// its base to be reported.
TEST(ServiceTopologies, BaseAddressFollowsTheMachine) {
    struct Case {
        const char* topology;
        int32_t base;
    } cases[] = {{"port 0x378 board chip", 0}, {"", 0}, {"host 0xF040", 0xF040}, {"host 0xB00 chip", 0xB00}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.topology);
        vela::test::use_virtual_machine(c.topology);
        EXPECT_EQ(GetSMBBA(), c.base);
    }
}

TEST(ServiceTopologies, WithoutHostEveryAccessFails) {
    vela::test::use_virtual_machine("port 0x378 board chip");
    EXPECT_EQ(ReadSMB(kBase, kChip, kCompanyId), -1);
    // With no controller at all, the reason says the machine has none instead of naming another
    // base.
    EXPECT_STREQ(SmbusLastError(), "no SMBus host controller at base 0xB00 (the virtual machine has none)");
    EXPECT_EQ(WriteSMB(kBase, kChip, kLimit, 0x12), -1);
}

TEST(ServiceTopologies, ChipAnswersAtItsConfiguredAddress) {
    // chip=0x2F moves the chip, so the usual 0x2E no longer answers while 0x2F reads and writes.
    vela::test::use_virtual_machine("host 0xB00 chip=0x2F");
    EXPECT_EQ(ReadSMB(kBase, 0x2F, kCompanyId), 0x41);
    EXPECT_EQ(ReadSMB(kBase, kChip, kCompanyId), -1);
    EXPECT_EQ(WriteSMB(kBase, kChip, kLimit, 0x12), -1);
    EXPECT_EQ(WriteSMB(kBase, 0x2F, kLimit, 0x12), 0);
    EXPECT_EQ(ReadSMB(kBase, 0x2F, kLimit), 0x12);
}

// Any adapter by its kernel number, on a machine with the host SMBus and a USB-I2C bridge at i2c-7.
class AdapterEntries : public testing::Test {
protected:
    // The host bus appears as adapter 0. Adapters 7 and 9 follow, each with its own chip except
    // adapter 9, where nothing answers.
    void SetUp() override { vela::test::use_virtual_machine("host 0xB00 chip; i2c 7 name=CH341 chip; i2c 9 kind=other"); }
    static uint8_t bridge_register(uint8_t reg) { return sim::process_world().adapter_numbered(7)->chip()->peek(reg); }
    static uint8_t chip_on_host(uint8_t reg) { return sim::process_world().host_bus()->chip()->peek(reg); }
};

TEST_F(AdapterEntries, EveryAdapterIsListedWithItsKind) {
    SmbusAdapter adapters[4] = {};
    // Four slots for three adapters; the return value is the total, and the entries are filled in
    // number order.
    ASSERT_EQ(ListI2CAdapters(adapters, 4), 3) << SmbusLastError();
    struct Expected {
        int32_t number, kind;
        const char* name;
    } expected[] = {{0, SMBUS_ADAPTER_CHIPSET, "SMBus I801 adapter at 0b00"},
                    {7, SMBUS_ADAPTER_USB, "CH341"},
                    {9, SMBUS_ADAPTER_OTHER, "Virtual I2C adapter"}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(adapters[i].number, expected[i].number);
        EXPECT_EQ(adapters[i].kind, expected[i].kind);
        EXPECT_STREQ(adapters[i].name, expected[i].name);
        EXPECT_TRUE(adapters[i].functionality_known);
        EXPECT_EQ(adapters[i].functionality & 0x00180000u, 0x00180000u);  // SMBus read and write byte data
    }
    SmbusAdapter first{};
    EXPECT_EQ(ListI2CAdapters(&first, 1), 3);  // a short array still learns how many there are
    EXPECT_EQ(first.number, 0);
    EXPECT_EQ(ListI2CAdapters(nullptr, 0), 3);
}

TEST_F(AdapterEntries, ChipOnTheBridgeIsReadAndWritten) {
    EXPECT_EQ(ReadBusSMB(7, kChip, kCompanyId), 0x41);
    ASSERT_EQ(WriteBusSMB(7, kChip, kLimit, 0x5A), 0) << SmbusLastError();
    EXPECT_EQ(bridge_register(kLimit), 0x5A);
    EXPECT_EQ(ReadBusSMB(7, kChip, kLimit), 0x5A);
    EXPECT_NE(chip_on_host(kLimit), 0x5A);  // the host's chip is another chip
    EXPECT_EQ(ReadBusSMB(0, kChip, kCompanyId), 0x41);  // the host SMBus is i2c-0
}

TEST_F(AdapterEntries, FailuresNameTheAdapter) {
    struct Case {
        int32_t bus, device;
        const char* reason;
    } cases[] = {
        {5, kChip, "no I2C adapter i2c-5 on this machine (it has i2c-0 \"SMBus I801 adapter at 0b00\", i2c-7 \"CH341\", "
                   "i2c-9 \"Virtual I2C adapter\")"},
        {-1, kChip, "adapter number -0x1 out of range (0x00-0x7FFFFFFF)"},
        {7, 0x2F, "cannot read register 0x39 of device 0x2F on virtual i2c-7, \"CH341\": no device answered"},
        {9, kChip, "cannot read register 0x39 of device 0x2E on virtual i2c-9, \"Virtual I2C adapter\": no device answered"},
        {7, 0x78, "device address 0x78 out of range (0x03-0x77)"},
    };
    // Bus 5 is absent, and its reason lists every adapter present. A negative bus is refused by
    // range. On 7 and 9 no device answers at the given address, and device addresses are
    // range-checked as on the host entries.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(ReadBusSMB(c.bus, c.device, kLimit), -1);
        EXPECT_STREQ(SmbusLastError(), c.reason);
        EXPECT_EQ(WriteBusSMB(c.bus, c.device, kLimit, 0x12), -1);
    }
    // None of the failing writes changed the bridge chip's register, including the one on bus 7.
    EXPECT_NE(bridge_register(kLimit), 0x12);
}

TEST(AdapterTopologies, AMachineWithoutAdaptersSaysSo) {
    vela::test::use_virtual_machine("port 0x378 board chip");
    // With no host line there is no i2c-0 either, so bus 0 fails like any other number.
    EXPECT_EQ(ListI2CAdapters(nullptr, 0), 0);
    EXPECT_EQ(ReadBusSMB(0, kChip, kCompanyId), -1);
    EXPECT_STREQ(SmbusLastError(), "no I2C adapter i2c-0 on this machine (the virtual machine has none)");
}

// Every entry's answer with VELA_VIRTUAL_BOARD malformed, the kind and the start of the last
// text; then, the setting mended, the base and the Company ID.
void say_answers_before_and_after_mending() {
    // Runs as the death-test child. It forces virtual devices with a private state, leaves tracing
    // off, and sets a board line whose chip=0x99 the service cannot use.
    setenv("VELA_DEVICES", "virtual", 1);
    setenv("VELA_VIRTUAL_STATE", "private", 1);
    unsetenv("VELA_TRACE");
    setenv("VELA_VIRTUAL_BOARD", "host 0xB00 chip=0x99", 1);
    SmbusAdapter adapters[2] = {};
    // Calls every entry once with the bad setting; each must give -1, GetSMBBA included. Then the
    // kind and the first 20 characters of the reason are printed.
    const int32_t answers[] = {GetSMBBA(), ReadSMB(kBase, kChip, kCompanyId), WriteSMB(kBase, kChip, kLimit, 1),
                               ListI2CAdapters(adapters, 2), ReadBusSMB(0, kChip, kCompanyId)};
    for (const int32_t answer : answers) std::fprintf(stderr, "%d ", answer);
    std::fprintf(stderr, "%d %.20s\n", SmbusLastErrorKind(), SmbusLastError());
    // With the board line unset, the default machine is used, so the next calls print B00 and 41
    // in hex.
    unsetenv("VELA_VIRTUAL_BOARD");
    std::fprintf(stderr, "%X %X\n", unsigned(GetSMBBA()), unsigned(ReadSMB(kBase, kChip, kCompanyId)));
    // Exit code 0 is what the death test waits for; the verdict lies in how stderr ends.
    std::exit(0);
}

// A setting the service cannot use fails every entry, GetSMBBA included (never "no
// controller"), with the kind that says so; mended, the next call works. In a fresh process,
// whose machine is not built yet.
TEST(ServiceEntriesDeathTest, UnusableSettingFailsEveryEntryUntilMended) {
    // The threadsafe style re-executes the test binary for the child, so the child starts with no
    // machine built.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(say_answers_before_and_after_mending(), testing::ExitedWithCode(0),
                testing::EndsWith("-1 -1 -1 -1 -1 " + std::to_string(VELA_SERVICE_BAD_SETTING) + " VELA_VIRTUAL_BOARD: \nB00 41\n"));
}

}  // namespace
