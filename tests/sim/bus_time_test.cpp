// How long the virtual buses take: every port access, host SMBus transaction and adapter
// transfer spends the time its topology entry gives, answered or not; claims spend none, and
// without a time nothing is spent. On manual time the world's clock moves by exactly that
// much; on real time the caller waits at least that long.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include "bus_master.h"
#include "sim/host_bus.h"
#include "sim/i2c_adapter.h"
#include "sim/port.h"
#include "sim/world.h"

namespace sim {
namespace {

struct TimedCase {
    const char* name;
    const char* topology;
    std::function<void(World&)> act;
    int accesses;    // port accesses or transactions `act` makes
    double seconds;  // each one's time, as the topology writes it
    friend void PrintTo(const TimedCase& c, std::ostream* out) { *out << c.name; }
};

const TimedCase kTimedCases[] = {
    {"PortReadsAndWritesNotClaims", "port 0x378 board chip time=1.5us",
     [](World& world) {
         VirtualPort& port = world.port(0);
         port.claim();
         port.write(0, 0x03);
         port.read(1);
         port.read(0);
         port.write(2, 0x04);
         port.read(2);
         port.release();
     },
     5, 1.5e-6},
    {"PortWithoutBoard", "port 0x278 time=2us", [](World& world) { world.port(0).read(1); }, 1, 2e-6},
    {"PortAccessThatFails", "port 0x378 board chip time=1ms",
     [](World& world) {
         world.port(0).fail_from(PortAccess::read, 1);
         EXPECT_THROW(world.port(0).read(1), PortFailure);
     },
     1, 1e-3},
    {"HostReadsWritesAndUnansweredAddresses", "host 0xB00 chip time=0.4ms",
     [](World& world) {
         HostBus& bus = *world.host_bus();
         EXPECT_TRUE(bus.read_byte_data(0x2E, 0x3E));
         EXPECT_TRUE(bus.write_byte_data(0x2E, 0x39, 0x46));
         EXPECT_FALSE(bus.read_byte_data(0x4C, 0x3E));
     },
     3, 0.4e-3},
    {"AdapterTransferToASilentChip", "i2c 7 chip silent=0-1000 time=1ms",
     [](World& world) {
         EXPECT_FALSE(world.adapter(0).read_byte_data(0x2E, 0x3E));
         EXPECT_FALSE(world.adapter(0).write_byte_data(0x2E, 0x39, 0x46));
     },
     2, 1e-3},
    {"EachBusItsOwnTime", "port 0x378 time=3us; host 0xB00 chip time=0.5ms; i2c 7 chip time=2ms",
     [](World& world) {
         world.port(0).read(0);
         world.host_bus()->read_byte_data(0x2E, 0x3E);
         world.adapter(0).read_byte_data(0x2E, 0x3E);
     },
     1, 3e-6 + 0.5e-3 + 2e-3},
};

class TimedBusTest : public testing::TestWithParam<TimedCase> {};

TEST_P(TimedBusTest, ManualClockMovesByTheBusTime) {
    World world(GetParam().topology);
    world.clock().set_manual(10.0);
    GetParam().act(world);
    EXPECT_NEAR(world.clock().since_start() - 10.0, GetParam().accesses * GetParam().seconds, 1e-12);
}

// Lower bounds only: a loaded machine may take any time longer.
TEST_P(TimedBusTest, RealTimeTakesAtLeastTheBusTime) {
    World world(GetParam().topology);
    const auto start = std::chrono::steady_clock::now();
    GetParam().act(world);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed.count(), GetParam().accesses * GetParam().seconds);
}

INSTANTIATE_TEST_SUITE_P(Buses, TimedBusTest, testing::ValuesIn(kTimedCases),
                         [](const testing::TestParamInfo<TimedCase>& info) { return info.param.name; });

// Without a time the buses run as fast as the machine: the clock does not move.
TEST(UntimedBus, SpendsNothing) {
    World world("port 0x378 board chip; host 0xB00 chip; i2c 7 chip");
    world.clock().set_manual(10.0);
    test::BusMaster(world.port(0), test::kNormalCodes).port_read(0x5C, 0x3E, true);
    world.host_bus()->read_byte_data(0x2E, 0x3E);
    world.adapter(0).write_byte_data(0x2E, 0x39, 0x46);
    EXPECT_EQ(world.clock().since_start(), 10.0);
}

// A whole register read on the board's wire is many port accesses, each its own time.
TEST(TimedBoard, ARegisterReadTakesItsPortAccesses) {
    World world("port 0x378 board chip time=1.5us");
    VirtualPort& port = world.port(0);
    world.clock().set_manual(0.0);
    test::BusMaster master(port, test::kNormalCodes);
    EXPECT_EQ(master.port_read(0x5C, 0x3E, true), 0x41);
    const PortStats& stats = port.stats();
    const uint64_t accesses = stats.data_writes + stats.status_reads + stats.other_accesses;
    EXPECT_GT(accesses, 100u);
    EXPECT_NEAR(world.clock().since_start(), double(accesses) * 1.5e-6, 1e-12);
}

}  // namespace
}  // namespace sim
