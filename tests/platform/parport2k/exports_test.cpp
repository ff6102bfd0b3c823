#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/world.h"
#include "vela/parport2k.h"
#include "virtual_machine.h"

namespace {

// The C entry points over the virtual machine: what any client of the service sees.
class ServiceEntries : public testing::Test {
protected:
    void SetUp() override { vela::test::use_virtual_machine("port 0x378 board chip; port 0x278 busy; port 0xE800"); }
};

TEST_F(ServiceEntries, DescribeThePortsInOrder) {
    EXPECT_EQ(GetParallelPortCount(), 3);
    ParallelPortInfo info{12, 0, 0};
    ASSERT_NE(GetParallelPortInfo(2, &info), 0);
    EXPECT_EQ(info.base_address, 0x278);
    ASSERT_NE(GetParallelPortInfo(3, &info), 0);
    EXPECT_EQ(info.base_address, 0xE800);  // unsigned, as the hardware has it
    EXPECT_EQ(GetParallelPortInfo(4, &info), 0);
    EXPECT_EQ(GetParallelPortInfo(0, &info), 0);
}

TEST_F(ServiceEntries, ClaimAnswersPerPort) {
    EXPECT_NE(ClaimParallelPort(1, -1), 0);
    EXPECT_EQ(ClaimParallelPort(2, -1), 0);  // held by another driver
    EXPECT_STREQ(Parport2kLastError(), "the virtual port at 278h is busy: held by another driver");
    EXPECT_EQ(ClaimParallelPort(9, -1), 0);
    EXPECT_STREQ(Parport2kLastError(), "no parallel port number 9");
    ReleaseParallelPort(1);
    EXPECT_EQ(sim::process_world().port(0).stats().claims, 1u);
    EXPECT_EQ(sim::process_world().port(0).stats().releases, 1u);
}

TEST_F(ServiceEntries, ByteAndWordAccessReachTheRegisters) {
    EXPECT_EQ(OutByte(0x37A, 0x04), 0);
    EXPECT_EQ(InByte(0x37A) & 0x0F, 0x04);
    EXPECT_EQ(OutWord(0x378, 0x0403), 0);  // data 0x03, status ignores writes
    EXPECT_EQ(InByte(0x378), 0x03);
    // 0xE801 as a 16-bit caller passes it: status ignores the write, control takes 0x01.
    EXPECT_EQ(OutWord(-0x17FF, 0x0102), 0);
    EXPECT_EQ(InByte(0xE802) & 0x0F, 0x01);
    EXPECT_EQ(InByte(-0x17FE) & 0x0F, 0x01);
    EXPECT_EQ(InWord(0x378) & 0xFF, 0x03);
    // A port has three registers: a double word at its base reaches past them.
    EXPECT_EQ(InDWord(0x378), -1);
    EXPECT_EQ(OutDWord(0x378, 0x01020304), -1);
}

// Without a claim of our own the first access takes the port, as on the hardware.
TEST_F(ServiceEntries, AccessToAPortHeldByAnotherFails) {
    EXPECT_EQ(InByte(0x278), -1);
    EXPECT_STREQ(Parport2kLastError(), "the virtual port at 278h is busy: held by another driver");
    EXPECT_EQ(OutByte(0x27A, 0x04), -1);
}

TEST_F(ServiceEntries, AddressOutsideEveryPortFailsWithAReason) {
    for (int32_t address : {0x37B, 0x3BC, 0, -1, 0x10378, -0x8001}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(InByte(address), -1);
        EXPECT_NE(std::string(Parport2kLastError()).find("no parallel port at I/O address"), std::string::npos);
        EXPECT_EQ(OutByte(address, 1), -1);
    }
    EXPECT_EQ(InWord(0x37A), -1);  // its second byte lies outside
    EXPECT_EQ(InDWord(0x379), -1);
}

// A setting the service cannot use fails every call, naming the variable, with the kind that
// says so; the process goes on, and once the setting is mended the next call works. Each case
// runs in a fresh process, whose machine is not built yet, and says what it met on stderr.
TEST(ServiceEntriesDeathTest, UnusableSettingsFailCallsAndTheProcessGoesOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* variable;
        const char* value;
        const char* said;    // a part of the text
        const char* mended;  // null: unset
    };
    const Case cases[] = {
        {"VELA_DEVICES", "simulated", "VELA_DEVICES: unknown device set 'simulated' (expected hardware or virtual)", "virtual"},
        {"VELA_VIRTUAL_BOARD", "port 0x378 board chip=0x5D", "VELA_VIRTUAL_BOARD: ", nullptr},
        {"VELA_VIRTUAL_STATE", "fresh", "VELA_VIRTUAL_STATE: unknown board state 'fresh'", "private"},
        {"VELA_TRACE", "", "VELA_TRACE: empty path", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        EXPECT_EXIT(
            {
                setenv("VELA_DEVICES", "virtual", 1);
                setenv("VELA_VIRTUAL_STATE", "private", 1);
                unsetenv("VELA_VIRTUAL_BOARD");
                unsetenv("VELA_TRACE");
                setenv(c.variable, c.value, 1);
                const bool failed = GetParallelPortCount() == -1 && InByte(0x379) == -1;
                const bool named = std::string(Parport2kLastError()).find(c.said) != std::string::npos;
                std::fprintf(stderr, "%s %s %d\n", failed ? "failed" : "answered", named ? "named" : Parport2kLastError(),
                             Parport2kLastErrorKind());
                c.mended ? setenv(c.variable, c.mended, 1) : unsetenv(c.variable);
                std::fprintf(stderr, "%d ports, InByte(0x379) %s %d\n", GetParallelPortCount(),
                             InByte(0x379) >= 0 ? "answered" : "failed", InByte(0x37B) == -1 ? Parport2kLastErrorKind() : -1);
                std::exit(0);
            },
            testing::ExitedWithCode(0),
            testing::EndsWith("failed named " + std::to_string(VELA_SERVICE_BAD_SETTING) +
                              "\n2 ports, InByte(0x379) answered " + std::to_string(VELA_SERVICE_FAILED) + "\n"));
    }
}

}  // namespace
