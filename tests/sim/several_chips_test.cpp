// Several TMX7410s on one bus, as a chamber wires them: each at its own address with its own
// registers, revision and silences, on a board's wire, on the host SMBus and on an adapter, and
// on a board shared between processes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "bus_master.h"
#include "sim/host_bus.h"
#include "sim/i2c_adapter.h"
#include "sim/world.h"

namespace sim {
namespace {

using test::BusMaster;
using test::kNormalCodes;

constexpr uint8_t kInternalHigh = 0x39;  // power-on 70
constexpr uint8_t kRevision = 0x3F;
constexpr uint8_t kCompanyId = 0x3E;

// Two chips on the board, the second silent from 5 to 6 seconds.
TEST(SeveralChips, OnTheBoardsWireEachAnswersAtItsAddress) {
    World world("port 0x378 board chip chip=0x5E rev=0x21 silent=5-6 eeprom");
    world.clock().set_manual(0.0);
    BusMaster wire(world.port(0), kNormalCodes);
    wire.port_write(0x5C, kInternalHigh, 0x11);
    EXPECT_EQ(wire.port_read(0x5C, kInternalHigh), 0x11);
    EXPECT_EQ(wire.port_read(0x5E, kInternalHigh), 70);
    wire.port_write(0x5E, kInternalHigh, 0x22);
    EXPECT_EQ(wire.port_read(0x5C, kInternalHigh), 0x11);
    EXPECT_EQ(wire.port_read(0x5E, kInternalHigh), 0x22);
    EXPECT_EQ(wire.port_read(0x5C, kRevision), 0x20);
    EXPECT_EQ(wire.port_read(0x5E, kRevision), 0x21);

    world.clock().set_manual(5.5);
    EXPECT_EQ(wire.port_read(0x5C, kCompanyId), 0x41);
    EXPECT_NE(wire.port_read(0x5E, kCompanyId), 0x41);  // no acknowledge, nothing driven
}

struct BusCase {
    const char* name;
    const char* topology;
    ByteDataBus& (*bus)(World&);
    friend void PrintTo(const BusCase& c, std::ostream* out) { *out << c.name; }
};

const BusCase kBusCases[] = {
    {"Host", "host 0xB00 chip=0x4D silent=5-6 chip rev=0x21", [](World& w) -> ByteDataBus& { return *w.host_bus(); }},
    {"Adapter", "i2c 7 name=CH341 chip rev=0x21 chip=0x4D silent=5-6",
     [](World& w) -> ByteDataBus& { return w.adapter(0); }},
};

class SeveralChipsOnABus : public testing::TestWithParam<BusCase> {};

TEST_P(SeveralChipsOnABus, EachKeepsItsRegistersRevisionAndSilences) {
    World world(GetParam().topology);
    world.clock().set_manual(0.0);
    ByteDataBus& bus = GetParam().bus(world);
    ASSERT_TRUE(bus.write_byte_data(0x2E, kInternalHigh, 0x11));
    EXPECT_EQ(bus.read_byte_data(0x4D, kInternalHigh), 70);
    ASSERT_TRUE(bus.write_byte_data(0x4D, kInternalHigh, 0x22));
    EXPECT_EQ(bus.read_byte_data(0x2E, kInternalHigh), 0x11);
    EXPECT_EQ(bus.read_byte_data(0x4D, kInternalHigh), 0x22);
    EXPECT_EQ(bus.read_byte_data(0x2E, kRevision), 0x21);
    EXPECT_EQ(bus.read_byte_data(0x4D, kRevision), 0x20);
    EXPECT_FALSE(bus.read_byte_data(0x4C, kCompanyId));  // between them: nobody

    world.clock().set_manual(5.5);
    EXPECT_EQ(bus.read_byte_data(0x2E, kCompanyId), 0x41);
    EXPECT_FALSE(bus.read_byte_data(0x4D, kCompanyId));
    EXPECT_FALSE(bus.write_byte_data(0x4D, kInternalHigh, 0x33));
    world.clock().set_manual(6.0);
    EXPECT_EQ(bus.read_byte_data(0x4D, kInternalHigh), 0x22);
}

INSTANTIATE_TEST_SUITE_P(Buses, SeveralChipsOnABus, testing::ValuesIn(kBusCases),
                         [](const testing::TestParamInfo<BusCase>& info) { return info.param.name; });

// Two processes on one shared board see each chip's own registers, whichever order their texts
// name the chips in, and whatever time each gives the bus.
TEST(SeveralChips, SharedBoardKeepsEachChipApart) {
    const std::string path = testing::TempDir() + "several_chips_" + std::to_string(getpid());
    std::filesystem::remove(path);
    World one("i2c 7 chip chip=0x4D time=1us");
    World other("i2c 7 chip=0x4D chip");
    ASSERT_EQ(one.topology_key(), other.topology_key());
    one.share_state(path, BoardStateFile::Start::reset);
    other.share_state(path, BoardStateFile::Start::join);
    ASSERT_TRUE(one.adapter(0).write_byte_data(0x4D, kInternalHigh, 0x22));
    ASSERT_TRUE(other.adapter(0).write_byte_data(0x2E, kInternalHigh, 0x11));
    EXPECT_EQ(one.adapter(0).read_byte_data(0x2E, kInternalHigh), 0x11);
    EXPECT_EQ(other.adapter(0).read_byte_data(0x4D, kInternalHigh), 0x22);
    EXPECT_EQ(one.adapter(0).read_byte_data(0x4D, kInternalHigh), 0x22);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace sim
