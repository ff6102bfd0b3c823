#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "sim/host_bus.h"
#include "sim/tmx7410.h"
#include "sim/world.h"
#include "vela/smbus.h"
#include "virtual_machine.h"

namespace {

constexpr int32_t kBase = 0xB00;
constexpr int32_t kChip = 0x2E;
constexpr int32_t kCompanyId = 0x3E;
constexpr int32_t kLimit = 0x39;

// The C entry points over the virtual machine: what any client of the service sees.
class ServiceEntries : public testing::Test {
protected:
    void SetUp() override { vela::test::use_virtual_machine(); }
    static uint8_t chip_register(uint8_t reg) { return sim::process_world().host_bus()->chip()->peek(reg); }
};

TEST_F(ServiceEntries, DefaultMachineHasTheChipOnTheHostBus) {
    EXPECT_EQ(GetSMBBA(), kBase);
    EXPECT_EQ(ReadSMB(kBase, kChip, kCompanyId), 0x41);
}

TEST_F(ServiceEntries, WrittenLimitReadsBack) {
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(ReadSMB(c.base, c.device, c.reg), -1);
        EXPECT_STREQ(SmbusLastError(), c.reason);
        EXPECT_EQ(WriteSMB(c.base, c.device, c.reg, 0x12), -1);
        EXPECT_STREQ(SmbusLastError(), c.reason);
    }
    EXPECT_NE(chip_register(kLimit), 0x12);  // no failing write reached the chip
}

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
    EXPECT_STREQ(SmbusLastError(), "no SMBus host controller at base 0xB00 (the virtual machine has none)");
    EXPECT_EQ(WriteSMB(kBase, kChip, kLimit, 0x12), -1);
}

TEST(ServiceTopologies, ChipAnswersAtItsConfiguredAddress) {
    vela::test::use_virtual_machine("host 0xB00 chip=0x2F");
    EXPECT_EQ(ReadSMB(kBase, 0x2F, kCompanyId), 0x41);
    EXPECT_EQ(ReadSMB(kBase, kChip, kCompanyId), -1);
    EXPECT_EQ(WriteSMB(kBase, kChip, kLimit, 0x12), -1);
    EXPECT_EQ(WriteSMB(kBase, 0x2F, kLimit, 0x12), 0);
    EXPECT_EQ(ReadSMB(kBase, 0x2F, kLimit), 0x12);
}

}  // namespace
