// The parallel port's registers and the board's open-drain lines behind them.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "bus_master.h"
#include "sim/board.h"
#include "sim/eeprom.h"
#include "sim/host_bus.h"
#include "sim/tmx7410.h"
#include "sim/world.h"

namespace sim {
namespace {

using test::BusMaster;
using test::kNormalCodes;

struct DriveCase {
    Board::Polarity polarity;
    uint8_t data;
    Lines lines;
};

// Only bits 0 and 1 reach the lines; the others are the master's held-high bits.
const DriveCase kDriveCases[] = {
    {Board::Polarity::normal, 0x03, {true, true}},
    {Board::Polarity::normal, 0x01, {true, false}},
    {Board::Polarity::normal, 0x00, {false, false}},
    {Board::Polarity::normal, 0x02, {false, true}},
    {Board::Polarity::normal, 0xFC, {false, false}},
    {Board::Polarity::inverted, 0x00, {true, true}},
    {Board::Polarity::inverted, 0x02, {true, false}},
    {Board::Polarity::inverted, 0x03, {false, false}},
    {Board::Polarity::inverted, 0x01, {false, true}},
    {Board::Polarity::inverted, 0xFC, {true, true}},
};

// Each case builds a fresh port and board, so no earlier write carries over. In each polarity 0xFC
// gives the same lines as 0x00, because only the two low bits count. Inverted reverses the normal
// table: 0x00 inverted drives what 0x03 normal does.
TEST(Port, DataBitsDriveTheLinesThroughThePolarityAndStatusBit4ReadsSdaInverted) {
    for (const DriveCase& c : kDriveCases) {
        VirtualPort port(0x378, std::make_unique<Board>(c.polarity), false);
        port.write(0, c.data);
        EXPECT_EQ(port.board()->lines(), c.lines) << int(c.polarity) << " " << int(c.data);
        // Status carries kStatusSda only when the sda line reads false. For example, normal 0x00
        // leaves both lines false, so the status must be kStatusBoardFixed | kStatusSda.
        EXPECT_EQ(port.read(1), c.lines.sda ? kStatusBoardFixed : kStatusBoardFixed | kStatusSda);
    }
}

// The chip holding SDA low for its acknowledge wins over the master releasing it.
TEST(Port, SdaIsTheWiredAndOfMasterAndDevices) {
    World world("port 0x378 board chip");
    VirtualPort& port = world.port(0);
    BusMaster bus(port, kNormalCodes);
    bus.start();
    bus.write_byte(0x5C);
    port.write(0, kNormalCodes.clock_low);  // master releases SDA, SCL low
    // Both lines read false even though the master let SDA go: SCL from the master's clock_low,
    // SDA from the chip still holding its acknowledge after address 0x5C.
    EXPECT_EQ(port.board()->lines(), (Lines{false, false}));
    EXPECT_TRUE(port.read(1) & kStatusSda);
}

// With no board the status register ignores every data value. A register read addressed to 0x5C
// gets no acknowledge, so it must not come back as the chip's 0x41.
TEST(Port, EmptyPortReadsTheFloatingStatusAndNeverAChip) {
    World world("port 0x278");
    VirtualPort& port = world.port(0);
    EXPECT_EQ(port.board(), nullptr);
    for (uint8_t data : {0x00, 0x01, 0x02, 0x03}) {
        port.write(0, data);
        EXPECT_EQ(port.read(1), kStatusNoBoard);
    }
    EXPECT_NE(BusMaster(port, kNormalCodes).port_read(0x5C, 0x3E), 0x41);
}

// Data and control start at zero and read back the last value written. The write to offset 1
// changes nothing. 0xA7 has both low bits set, so SDA stays high and the status has no kStatusSda.
TEST(Port, DataAndControlReadBackAndStatusIgnoresWrites) {
    World world("port 0x378 board chip");
    VirtualPort& port = world.port(0);
    EXPECT_EQ(port.read(0), 0x00);
    EXPECT_EQ(port.read(2), 0x00);
    port.write(0, 0xA7);
    port.write(2, 0x0C);
    port.write(1, 0x00);
    EXPECT_EQ(port.read(0), 0xA7);
    EXPECT_EQ(port.read(2), 0x0C);
    EXPECT_EQ(port.read(1), kStatusBoardFixed);
}

// The busy port refuses every claim but still counts each attempt. It also counts a release that
// follows only refused claims. A full register read still works on it, so busy only affects
// claims.
TEST(Port, ClaimsAreRefusedOnlyWhileBusyAndAccessesWorkEitherWay) {
    World world("port 0x378 board chip; port 0x278 board chip busy");
    EXPECT_TRUE(world.port(0).claim());
    EXPECT_FALSE(world.port(1).claim());
    EXPECT_FALSE(world.port(1).claim());
    world.port(1).release();
    EXPECT_EQ(world.port(1).stats().claims, 2u);
    EXPECT_EQ(world.port(1).stats().releases, 1u);
    EXPECT_EQ(BusMaster(world.port(1), kNormalCodes).port_read(0x5C, 0x3E), 0x41);
}

// The first write happens before logging starts, so it is missing from the log but still counted.
// The counts work out as data_writes 3 (all writes to offset 0), status_reads 1 (the read of
// offset 1) and other_accesses 4 (the reads of 0 and 2 and the writes to 1 and 2).
TEST(Port, CountsAndLogsEveryAccessInOrder) {
    World world("port 0x378 board chip");
    VirtualPort& port = world.port(0);
    port.write(0, 0x03);
    port.set_logging(true);
    port.write(0, 0x01);
    port.read(1);
    port.read(0);
    port.write(1, 0x55);
    port.write(2, 0x04);
    port.read(2);
    port.set_logging(false);
    port.write(0, 0x03);
    const std::vector<PortAccess> expected{
        {PortAccess::write, 0, 0x01}, {PortAccess::read, 1, kStatusBoardFixed | kStatusSda},
        {PortAccess::read, 0, 0x01},  {PortAccess::write, 1, 0x55},
        {PortAccess::write, 2, 0x04}, {PortAccess::read, 2, 0x04},
    };
    EXPECT_EQ(port.log(), expected);
    EXPECT_EQ(port.stats().data_writes, 3u);
    EXPECT_EQ(port.stats().status_reads, 1u);
    EXPECT_EQ(port.stats().other_accesses, 4u);
    // Turning logging back on starts an empty log, and reset_stats sets the counters back to zero.
    port.set_logging(true);
    EXPECT_TRUE(port.log().empty());
    port.reset_stats();
    EXPECT_EQ(port.stats().data_writes, 0u);
}

// The watcher hears both ports, refused claims included. A claim entry carries 1 when granted and
// 0 when refused. That makes four calls: two claims, the write and the release. Setting the
// watcher to nullptr stops further calls.
TEST(Port, LogsClaimsAndReleasesAndTellsTheWatcher) {
    World world("port 0x378 board; port 0x278 busy");
    std::vector<std::pair<uint16_t, PortAccess>> seen;
    for (std::size_t i = 0; i < 2; ++i)
        world.port(i).set_watcher([&](const VirtualPort& p, const PortAccess& a) { seen.push_back({p.base(), a}); });
    world.port(0).set_logging(true);
    world.port(0).claim();
    world.port(1).claim();
    world.port(0).write(0, 0x03);
    world.port(0).release();
    world.port(0).set_logging(false);
    const std::vector<PortAccess> expected{
        {PortAccess::claim, 0, 1}, {PortAccess::write, 0, 0x03}, {PortAccess::release, 0, 0}};
    EXPECT_EQ(world.port(0).log(), expected);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1].first, 0x278);
    EXPECT_EQ(seen[1].second, (PortAccess{PortAccess::claim, 0, 0}));  // refused
    world.port(0).set_watcher(nullptr);
    world.port(0).write(0, 0x00);
    EXPECT_EQ(seen.size(), 4u);
}

// fail_from(read, 2) lets the first read through and makes the second and later reads throw, on
// any offset, while writes keep answering. A failed read is logged with value 0 and its failure
// flag but not counted in stats. fail_from with 0 makes reads answer again.
TEST(Port, StopsAnsweringFromTheNthAccessOfAKind) {
    World world("port 0x378 board");
    VirtualPort& port = world.port(0);
    port.set_logging(true);
    port.fail_from(PortAccess::read, 2);
    EXPECT_EQ(port.read(1), kStatusBoardFixed | kStatusSda);
    port.write(0, 0x03);  // writes still answer
    EXPECT_THROW(port.read(1), PortFailure);
    EXPECT_THROW(port.read(0), PortFailure);
    port.fail_from(PortAccess::read, 0);
    EXPECT_EQ(port.read(0), 0x03);
    const std::vector<PortAccess> expected{{PortAccess::read, 1, kStatusBoardFixed | kStatusSda},
                                           {PortAccess::write, 0, 0x03},
                                           {PortAccess::read, 1, 0, true},
                                           {PortAccess::read, 0, 0, true},
                                           {PortAccess::read, 0, 0x03}};
    EXPECT_EQ(port.log(), expected);
    EXPECT_EQ(port.stats().status_reads, 1u);  // a failed access is no access
}

// port_at maps an absolute address into the base..base+2 window of a port and returns the offset
// within it. 0x37B and 0x377 lie just outside, and 0x3BC belongs to no port. offset starts at 99,
// so a match has to set it.
TEST(WorldPorts, PortAtFindsTheRegisterOffset) {
    World world;  // ports at 0x378 and 0x278
    const struct {
        int32_t address;
        int port;
        unsigned offset;
    } cases[] = {{0x378, 0, 0}, {0x379, 0, 1},  {0x37A, 0, 2},  {0x278, 1, 0},
                 {0x27A, 1, 2}, {0x37B, -1, 0}, {0x377, -1, 0}, {0x3BC, -1, 0}};
    for (const auto& c : cases) {
        unsigned offset = 99;
        VirtualPort* port = world.port_at(c.address, offset);
        if (c.port < 0) {
            EXPECT_EQ(port, nullptr) << std::hex << c.address;
            continue;
        }
        EXPECT_EQ(port, &world.port(c.port)) << std::hex << c.address;
        EXPECT_EQ(offset, c.offset) << std::hex << c.address;
    }
}

// The default world has two ports: a normal-polarity board with chip 0x5C and EEPROM 0xA0, and an
// empty port at 0x278. It also has a host bus whose chip is at 0x5C as well.
TEST(WorldPorts, DefaultTopologyIsTheDesignersBench) {
    World world;
    ASSERT_EQ(world.port_count(), 2u);
    Board* board = world.port(0).board();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->polarity(), Board::Polarity::normal);
    ASSERT_NE(board->chip(), nullptr);
    EXPECT_EQ(board->chip()->address(), 0x5C);
    ASSERT_NE(board->eeprom(), nullptr);
    EXPECT_EQ(board->eeprom()->address(), 0xA0);
    EXPECT_EQ(world.port(1).base(), 0x278);
    EXPECT_EQ(world.port(1).board(), nullptr);
    ASSERT_NE(world.host_bus(), nullptr);
    EXPECT_EQ(world.host_bus()->chip()->address(), 0x5C);
}

}  // namespace
}  // namespace sim
