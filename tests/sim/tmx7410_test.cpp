// The TMX7410 model: register access rules, power-on values, the thermal model on manual
// time, and the status registers it drives.

#include "sim/tmx7410.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "bus_master.h"
#include "sim/board.h"
#include "sim/host_bus.h"
#include "sim/world.h"

namespace sim {
namespace {

using test::BusMaster;
using test::kNormalCodes;
namespace reg = tmx7410;

// Sixty seconds: clock().advance takes seconds, as the one-second step in the lag test shows.
constexpr double kMinute = 60.0;

// Each test gets its own world: one port at 0x378 whose board holds one chip. The fixture reads
// and writes registers directly, or over the bus at 0x5C in normal polarity.
class ChipTest : public testing::Test {
protected:
    // With a manual clock, time stands still until a test calls advance, so reads within a step
    // all see the same moment.
    ChipTest() { clock().set_manual(1000.0); }
    Clock& clock() { return world_.clock(); }
    Tmx7410& chip() { return *world_.port(0).board()->chip(); }
    BusMaster bus() { return BusMaster(world_.port(0), kNormalCodes); }
    // Reinterprets the register byte as signed, so 0xE7 reads as -25, as the encoding table
    // expects.
    int8_t measured(uint8_t temp_register) { return int8_t(chip().read_register(temp_register)); }
    // 0x81 is the reset value 0x01 plus bit 0x80, which starts conversions; writing 0x01 again
    // stops them and freezes the measured registers.
    void start_monitoring() { chip().write_register(reg::kConfiguration, 0x81); }

    World world_{"port 0x378 board chip"};
};

enum class Access { read_only, read_write, unimplemented };

struct AccessCase {
    uint8_t reg;
    Access access;
};

// Unimplemented addresses read 0x00 even right after a write of 0x5A, so a stray write cannot
// leave a value there.
const AccessCase kAccessCases[] = {
    {reg::kCompanyId, Access::read_only},
    {reg::kRevision, Access::read_only},
    {reg::kAlertStatus, Access::read_only},
    {reg::kDefaultLocalTrip, Access::read_only},
    {reg::kDefaultRemoteTrip, Access::read_only},
    {reg::kExternalTemp2, Access::read_only},
    {reg::kExternalTemp, Access::read_only},
    {reg::kInternalTemp, Access::read_only},
    {reg::kConfiguration, Access::read_write},
    {reg::kInterruptMask, Access::read_write},
    {reg::kLocalTrip, Access::read_write},
    {reg::kRemoteTrip, Access::read_write},
    {reg::kAnalogOutput, Access::read_write},
    {reg::kExt2High, Access::read_write},
    {reg::kExt2Low, Access::read_write},
    {reg::kExternalHigh, Access::read_write},
    {reg::kExternalLow, Access::read_write},
    {reg::kInternalHigh, Access::read_write},
    {reg::kInternalLow, Access::read_write},
    {reg::kRemoteFunction, Access::read_write},
    {reg::kFanSpeedRamp, Access::read_write},
    {reg::kLegacyControl, Access::read_write},
    {0x00, Access::unimplemented},
    {0x03, Access::unimplemented},
    {0x42, Access::unimplemented},
    {0xFF, Access::unimplemented},
};

// Configuration is written with START clear, so no conversion changes anything meanwhile.
TEST_F(ChipTest, RegistersFollowTheirAccess) {
    for (const AccessCase& c : kAccessCases) {
        // The value is read before the write, so a read-only register can be checked for not
        // changing.
        const uint8_t before = chip().read_register(c.reg);
        chip().write_register(c.reg, 0x5A);
        const uint8_t after = chip().read_register(c.reg);
        switch (c.access) {
        case Access::read_only:
            EXPECT_EQ(after, before) << std::hex << int(c.reg);
            // Guards the read-only check: if the register already held 0x5A, an unchanged value
            // would look the same as a write that took effect.
            EXPECT_NE(before, 0x5A) << std::hex << int(c.reg);
            break;
        case Access::read_write:
            EXPECT_EQ(after, 0x5A) << std::hex << int(c.reg);
            break;
        case Access::unimplemented:
            // 0x00 rather than the read-back value, since nothing is stored at these addresses.
            EXPECT_EQ(after, 0x00) << std::hex << int(c.reg);
            break;
        }
    }
}

struct ResetCase {
    uint8_t reg;
    uint8_t value;
};

// Monitoring stopped, the identification, and limits a room-temperature board stays inside.
const ResetCase kResetValues[] = {
    {reg::kConfiguration, 0x01},   {reg::kCompanyId, 0x41},   {reg::kRevision, 0x20},
    {reg::kInterruptStatus, 0x00}, {reg::kAlertStatus, 0x00}, {reg::kInterruptMask, 0x00},
    {reg::kAnalogOutput, 0x00},    {reg::kInternalHigh, 70},  {reg::kInternalLow, 0},
    {reg::kExternalHigh, 85},      {reg::kExternalLow, 0},    {reg::kDefaultLocalTrip, 100},
    {reg::kDefaultRemoteTrip, 85}, {reg::kLocalTrip, 100},    {reg::kRemoteTrip, 85},
};

TEST_F(ChipTest, PowersUpStoppedWithRoomTemperatureInsideTheLimits) {
    for (const ResetCase& c : kResetValues)
        EXPECT_EQ(chip().read_register(c.reg), c.value) << std::hex << int(c.reg);
    // Before monitoring starts, the measured registers already hold a plausible room temperature,
    // strictly between 15 and 70 degrees.
    for (uint8_t temp : {reg::kInternalTemp, reg::kExternalTemp}) {
        EXPECT_GT(measured(temp), 15) << std::hex << int(temp);
        EXPECT_LT(measured(temp), 70) << std::hex << int(temp);
    }
    // After a minute of conversions, no status bit is set. The room temperature stays inside the
    // reset limits (0..70 internal, 0..85 external) and below the trip points.
    start_monitoring();
    clock().advance(kMinute);
    EXPECT_EQ(chip().read_register(reg::kInterruptStatus), 0x00);
    EXPECT_EQ(chip().read_register(reg::kAlertStatus), 0x00);
}

TEST(ChipRevision, ComesFromTheTopology) {
    // Each chip takes its revision from its own entry, so the board's chip and the host bus's chip
    // differ.
    World world("port 0x378 board chip rev=0x12; host 0xB00 chip rev=0x31");
    EXPECT_EQ(world.port(0).board()->chip()->read_register(reg::kRevision), 0x12);
    EXPECT_EQ(world.host_bus()->chip()->read_register(reg::kRevision), 0x31);
}

struct EncodingCase {
    double celsius;
    uint8_t byte;
};

// Whole degrees, rounded to nearest, in two's complement: 24.6 rounds to 25 (0x19), 0.4 to 0, and
// -25 becomes 256-25 = 231 (0xE7). Values past the byte's range saturate, so 200 gives 0x7F and
// -300 gives 0x80.
const EncodingCase kEncodings[] = {
    {25.0, 0x19},  {-25.0, 0xE7},  {-1.0, 0xFF},  {0.4, 0x00},    {24.6, 0x19},
    {127.0, 0x7F}, {-128.0, 0x80}, {200.0, 0x7F}, {-300.0, 0x80},
};

// The measured registers show a forced temperature at once, through the bus too.
TEST_F(ChipTest, ForcedTemperaturesReadAsSignedWholeDegrees) {
    // Monitoring is never started here, so the forced value reaches the measured registers even
    // while the chip is stopped.
    for (const EncodingCase& c : kEncodings) {
        chip().force_temperature(Channel::internal, c.celsius);
        chip().force_temperature(Channel::external, c.celsius);
        EXPECT_EQ(bus().port_read(0x5C, reg::kInternalTemp), c.byte) << c.celsius;
        EXPECT_EQ(bus().port_read(0x5C, reg::kExternalTemp), c.byte) << c.celsius;
    }
}

TEST(ChipThermal, MoreFanDriveGivesACoolerExternalChannel) {
    // Two boards on separate ports in one world share one clock, so both chips see exactly the
    // same five minutes.
    World world("port 0x378 board chip; port 0x278 board chip");
    world.clock().set_manual(0.0);
    Tmx7410& still = *world.port(0).board()->chip();
    Tmx7410& cooled = *world.port(1).board()->chip();
    for (Tmx7410* chip : {&still, &cooled}) chip->write_register(reg::kConfiguration, 0x81);
    // Full analog output on one chip only; the other chip keeps its reset value of 0x00.
    cooled.write_register(reg::kAnalogOutput, 0xFF);
    world.clock().advance(5 * kMinute);
    const int still_external = int8_t(still.read_register(reg::kExternalTemp));
    const int cooled_external = int8_t(cooled.read_register(reg::kExternalTemp));
    // The fan must cool the external channel by more than 10 degrees. The internal channel stays
    // within 1 degree of the still chip's, so the fan acts on the external channel alone.
    EXPECT_LT(cooled_external, still_external - 10);
    EXPECT_NEAR(int8_t(cooled.read_register(reg::kInternalTemp)),
                int8_t(still.read_register(reg::kInternalTemp)), 1);
}

// The external channel lags behind a change of fan drive by seconds, not at once.
TEST_F(ChipTest, ExternalChannelFollowsTheFanWithALag) {
    start_monitoring();
    // true_temperature is the model's value, read without waiting for a conversion into the
    // register.
    const double before = chip().true_temperature(Channel::external);
    chip().write_register(reg::kAnalogOutput, 0xFF);
    clock().advance(1.0);
    const double after_a_second = chip().true_temperature(Channel::external);
    clock().advance(5 * kMinute);
    const double settled = chip().true_temperature(Channel::external);
    EXPECT_LT(settled, before - 10);
    EXPECT_LT(after_a_second, before);
    // One second in, the drop must have begun but not yet covered half the way. For example, with
    // before 50 and settled 30, the reading after a second must fall between 40 and 50.
    EXPECT_GT(after_a_second, before - (before - settled) / 2);
}

TEST_F(ChipTest, ReadingsMoveOverMinutesWithAConstantFan) {
    start_monitoring();
    std::set<uint8_t> readings;
    // 36 steps of 5 s make three minutes at constant fan drive. The register must take at least
    // three distinct values in that time.
    for (int i = 0; i < 36; ++i) {
        clock().advance(5.0);
        readings.insert(chip().read_register(reg::kExternalTemp));
    }
    EXPECT_GE(readings.size(), 3u);
}

TEST_F(ChipTest, ClearingStartFreezesTheMeasuredRegisters) {
    start_monitoring();
    clock().advance(10.0);
    const uint8_t frozen = chip().read_register(reg::kExternalTemp);
    // Clearing START while the fan is raised: the true temperature falls, but the register must
    // keep the frozen reading.
    chip().write_register(reg::kConfiguration, 0x01);
    chip().write_register(reg::kAnalogOutput, 0xFF);
    clock().advance(5 * kMinute);
    EXPECT_EQ(chip().read_register(reg::kExternalTemp), frozen);
    // Proves the freeze is real: the model itself has moved more than 5 degrees below the frozen
    // value.
    EXPECT_LT(chip().true_temperature(Channel::external), int8_t(frozen) - 5);
    start_monitoring();
    // Setting START again updates the register at once, with no advance, to the cooled
    // temperature.
    EXPECT_LT(measured(reg::kExternalTemp), int8_t(frozen) - 5);
}

struct LimitCase {
    const char* name;
    Channel channel;
    double celsius;
    uint8_t status;
    friend void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }
};

// Reset limits: internal 0..70, external 0..85.
const LimitCase kLimitCases[] = {
    {"InternalAboveHigh", Channel::internal, 71, reg::kInternalError},
    {"InternalAtHigh", Channel::internal, 70, 0x00},
    {"InternalBelowLow", Channel::internal, -1, reg::kInternalError},
    {"InternalAtLow", Channel::internal, 0, 0x00},
    {"ExternalAboveHigh", Channel::external, 86, reg::kExternalError},
    {"ExternalAtHigh", Channel::external, 85, 0x00},
    {"ExternalBelowLow", Channel::external, -40, reg::kExternalError},
};

// Reuses ChipTest's world, so every case starts from the reset limits.
class LimitTest : public ChipTest, public testing::WithParamInterface<LimitCase> {};

TEST_P(LimitTest, StatusLatchesUntilWrittenWithOne) {
    const LimitCase& c = GetParam();
    // Both channels go to 25 first, so only the channel under test can be out of range.
    chip().force_temperature(Channel::internal, 25);
    chip().force_temperature(Channel::external, 25);
    chip().force_temperature(c.channel, c.celsius);
    EXPECT_EQ(chip().read_register(reg::kInterruptStatus), 0x00) << "no conversion while stopped";
    start_monitoring();
    // Starting conversions compares at once. The table's values show that equal to a limit is
    // inside, while one degree past it sets the channel's error bit.
    EXPECT_EQ(chip().read_register(reg::kInterruptStatus), c.status);
    chip().force_temperature(c.channel, 25);
    EXPECT_EQ(chip().read_register(reg::kInterruptStatus), c.status) << "latched";
    // Writing 0 to a latched error bit leaves it set.
    chip().write_register(reg::kInterruptStatus, 0x00);
    EXPECT_EQ(chip().read_register(reg::kInterruptStatus), c.status) << "writing 0 keeps it";
    // Writing a one clears the bit. This write goes over the bus, which shows the clear works
    // there too.
    bus().port_write(0x5C, reg::kInterruptStatus, c.status);
    EXPECT_EQ(chip().read_register(reg::kInterruptStatus), 0x00);
}

INSTANTIATE_TEST_SUITE_P(Chip, LimitTest, testing::ValuesIn(kLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChipTest, LimitsCompareAsSignedBytes) {
    // 0xF6 is -10 as a signed byte. Compared unsigned it would be 246, above the high limit of 5,
    // and every temperature would be out of range.
    chip().write_register(reg::kInternalLow, 0xF6);   // -10 C
    chip().write_register(reg::kInternalHigh, 0x05);  // 5 C
    chip().force_temperature(Channel::internal, -5);
    start_monitoring();
    // Only the internal error bit is checked, because the external channel stays at its own
    // reading inside its limits.
    EXPECT_EQ(chip().read_register(reg::kInterruptStatus) & reg::kInternalError, 0);
    chip().force_temperature(Channel::internal, -11);
    EXPECT_EQ(chip().read_register(reg::kInterruptStatus) & reg::kInternalError,
              reg::kInternalError);
}

TEST_F(ChipTest, FlagBitsArePlainAndOtherStatusBitsCannotBeSetByWriting) {
    // Writing 0xFF leaves only the two flag bits, so the error bits cannot be set by a write.
    chip().write_register(reg::kInterruptStatus, 0xFF);
    EXPECT_EQ(chip().read_register(reg::kInterruptStatus), reg::kFlag1 | reg::kFlag2);
    // Writing kFlag2 alone clears kFlag1. The flag bits are stored as written, unlike the error
    // bits, which clear on a one.
    chip().write_register(reg::kInterruptStatus, reg::kFlag2);
    EXPECT_EQ(chip().read_register(reg::kInterruptStatus), reg::kFlag2);
}

TEST_F(ChipTest, AlertFollowsTheTripPointsWithoutLatching) {
    chip().force_temperature(Channel::internal, 25);
    chip().force_temperature(Channel::external, 86);
    start_monitoring();
    // 86 is above the reset remote trip point of 85.
    EXPECT_EQ(chip().read_register(reg::kAlertStatus), reg::kThermAlert);
    chip().force_temperature(Channel::external, 85);
    // At 85 the alert clears with no write, because alert status is recomputed from the current
    // readings rather than latched.
    EXPECT_EQ(chip().read_register(reg::kAlertStatus), 0x00);
    chip().write_register(reg::kLocalTrip, 20);
    // Lowering the local trip point to 20, below the internal 25, raises the alert again with no
    // new temperature.
    EXPECT_EQ(chip().read_register(reg::kAlertStatus), reg::kThermAlert);
}

TEST_F(ChipTest, ReleasedTemperatureRunsFromWhereItWasPinned) {
    start_monitoring();
    chip().force_temperature(Channel::external, 100);
    clock().advance(kMinute);
    // While pinned, a minute of conversions leaves the reading at exactly 100.
    EXPECT_EQ(measured(reg::kExternalTemp), 100);
    chip().release_temperature(Channel::external);
    clock().advance(1.0);
    // After release the model starts from the pinned 100, not from its earlier state, so a second
    // later it still reads above 90.
    EXPECT_GT(measured(reg::kExternalTemp), 90);
    clock().advance(5 * kMinute);
    EXPECT_LT(measured(reg::kExternalTemp), 70);
}

// The host bus is addressed by the 7-bit address 0x2E, which is the board's 0x5C shifted right by
// one.
TEST(HostBus, ReachesTheChipByItsSevenBitAddress) {
    World world;
    HostBus& host = *world.host_bus();
    EXPECT_EQ(host.base_address(), 0xB00);
    EXPECT_EQ(host.read_byte_data(0x2E, reg::kCompanyId), 0x41);
    EXPECT_TRUE(host.write_byte_data(0x2E, reg::kExternalHigh, 0x50));
    EXPECT_EQ(host.read_byte_data(0x2E, reg::kExternalHigh), 0x50);
    // The write to a read-only register reports success, yet peek shows the value unchanged.
    EXPECT_TRUE(host.write_byte_data(0x2E, reg::kCompanyId, 0x00));
    EXPECT_EQ(host.chip()->peek(reg::kCompanyId), 0x41);
}

TEST(HostBus, AbsentAddressGivesNothing) {
    // A chip at another address and no chip at all behave alike: a read gives no value and a write
    // reports failure.
    for (const char* topology : {"host 0xB00 chip=0x2F", "host 0xB00"}) {
        World world(topology);
        HostBus& host = *world.host_bus();
        EXPECT_EQ(host.read_byte_data(0x2E, reg::kCompanyId), std::nullopt) << topology;
        EXPECT_FALSE(host.write_byte_data(0x2E, reg::kExternalHigh, 0x50)) << topology;
    }
}

}  // namespace
}  // namespace sim
