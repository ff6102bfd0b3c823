// The serial EEPROM over the wire: two-byte addresses, page writes that wrap within their
// page, random and sequential reads, and the write cycle in which it answers no address.

#include "sim/eeprom.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "bus_master.h"
#include "sim/board.h"
#include "sim/world.h"

namespace sim {
namespace {

using test::BusMaster;
using test::kInvertedCodes;

constexpr uint8_t kEeprom = 0xA0;

constexpr double kMillisecond = 0.001;

// The library's driver starts with the inverted codes, so the board here is inverted.
class EepromTest : public testing::Test {
protected:
    EepromTest() { world_.clock().set_manual(0.0); }
    SerialEeprom& eeprom() { return *world_.port(0).board()->eeprom(); }
    BusMaster bus() { return BusMaster(world_.port(0), kInvertedCodes); }
    // A write, and the 5 ms of its write cycle gone by.
    void write(uint16_t address, std::span<const uint8_t> data) {
        bus().eeprom_write(kEeprom, address, data);
        world_.clock().advance(5 * kMillisecond);
    }
    bool address_acknowledged(uint8_t address) {
        BusMaster master = bus();
        master.start();
        master.write_byte(address);
        const bool acked = master.ack();
        master.stop();
        return acked;
    }

    World world_{"port 0x378 board=inverted chip eeprom"};
};

TEST_F(EepromTest, StartsErased) {
    EXPECT_EQ(bus().eeprom_read(kEeprom, 0x0000, 3), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(bus().eeprom_read(kEeprom, 0x1FFF), std::vector<uint8_t>{0xFF});
}

TEST_F(EepromTest, WrittenBytesReadBackAtTheirAddresses) {
    const struct {
        uint16_t address;
        uint8_t value;
    } cases[] = {{0x0000, 0x00}, {0x0001, 0x5A}, {0x1234, 0x56}, {0x1FFF, 0xA5}, {0x0800, 0x7E}};
    for (const auto& c : cases) write(c.address, std::array{c.value});
    for (const auto& c : cases) {
        EXPECT_EQ(bus().eeprom_read(kEeprom, c.address), std::vector<uint8_t>{c.value})
            << c.address;
        EXPECT_EQ(eeprom().peek(c.address), c.value) << c.address;
    }
    EXPECT_EQ(eeprom().peek(0x0002), 0xFF);
}

TEST_F(EepromTest, PageWriteWrapsWithinItsPage) {
    write(0x013E, std::array<uint8_t, 4>{1, 2, 3, 4});
    EXPECT_EQ(bus().eeprom_read(kEeprom, 0x013E, 2), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(bus().eeprom_read(kEeprom, 0x0120, 3), (std::vector<uint8_t>{3, 4, 0xFF}));
    EXPECT_EQ(eeprom().peek(0x0140), 0xFF);
}

TEST_F(EepromTest, SequentialReadWrapsAtTheEndOfMemory) {
    eeprom().poke(0x1FFF, 0x11);
    eeprom().poke(0x0000, 0x22);
    EXPECT_EQ(bus().eeprom_read(kEeprom, 0x1FFF, 2), (std::vector<uint8_t>{0x11, 0x22}));
}

// The high address byte carries 13 address bits; the top three are not decoded.
TEST_F(EepromTest, AddressBitsAboveTheMemoryAreIgnored) {
    eeprom().poke(0x0345, 0x33);
    EXPECT_EQ(bus().eeprom_read(kEeprom, 0xE345), std::vector<uint8_t>{0x33});
}

TEST_F(EepromTest, AddressOnlyWriteSetsThePointerForAReadWithoutAddress) {
    eeprom().poke(0x0ABC, 0x44);
    eeprom().poke(0x0ABD, 0x45);
    bus().write_bytes(kEeprom, {0x0A, 0xBC});
    EXPECT_EQ(eeprom().peek(0x0ABC), 0x44);
    EXPECT_EQ(bus().current_read(kEeprom, 1), std::vector<uint8_t>{0x44});
    EXPECT_EQ(bus().current_read(kEeprom, 1), std::vector<uint8_t>{0x45});
}

// The read after a repeated start instead of stop and start, as a generic master does it.
TEST_F(EepromTest, RandomReadWorksWithARepeatedStart) {
    eeprom().poke(0x0102, 0x66);
    BusMaster master = bus();
    master.start();
    master.write_byte(kEeprom);
    master.ack();
    master.write_byte(0x01);
    master.ack();
    master.write_byte(0x02);
    master.ack();
    master.release();
    EXPECT_EQ(master.current_read(kEeprom, 1), std::vector<uint8_t>{0x66});
}

TEST_F(EepromTest, EepromTrafficLeavesTheChipAlone) {
    write(0x003E, std::array<uint8_t, 1>{0x00});
    EXPECT_EQ(bus().port_read(0x5C, 0x3E), 0x41);
    EXPECT_EQ(bus().eeprom_read(kEeprom, 0x003E), std::vector<uint8_t>{0x00});
}

// After the stop that ends a write the memory is busy for 5 ms: it acknowledges neither
// direction of its address, so a read in that time gets no data, only the released line.
TEST_F(EepromTest, AnswersNoAddressDuringTheWriteCycle) {
    bus().eeprom_write(kEeprom, 0x0456, std::array<uint8_t, 1>{0x5A});
    EXPECT_FALSE(address_acknowledged(kEeprom));
    EXPECT_FALSE(address_acknowledged(kEeprom | 1));
    EXPECT_EQ(bus().current_read(kEeprom, 1), std::vector<uint8_t>{0xFF});
    world_.clock().advance(4.9 * kMillisecond);
    EXPECT_EQ(bus().eeprom_read(kEeprom, 0x0456), std::vector<uint8_t>{0xFF});
    world_.clock().advance(0.1 * kMillisecond);
    EXPECT_TRUE(address_acknowledged(kEeprom));
    EXPECT_EQ(bus().eeprom_read(kEeprom, 0x0456), std::vector<uint8_t>{0x5A});
}

// Only data bytes start a cycle: setting the pointer and reading leave the memory ready.
TEST_F(EepromTest, PointerWritesAndReadsStartNoWriteCycle) {
    eeprom().poke(0x0777, 0x77);
    bus().write_bytes(kEeprom, {0x07, 0x77});
    EXPECT_TRUE(address_acknowledged(kEeprom));
    EXPECT_EQ(bus().current_read(kEeprom, 1), std::vector<uint8_t>{0x77});
    EXPECT_TRUE(address_acknowledged(kEeprom));
}

// The cycle silences the memory alone; the chip next to it answers throughout.
TEST_F(EepromTest, ChipAnswersDuringTheWriteCycle) {
    bus().eeprom_write(kEeprom, 0x0001, std::array<uint8_t, 1>{0x01});
    EXPECT_EQ(bus().port_read(0x5C, 0x3E), 0x41);
    EXPECT_FALSE(address_acknowledged(kEeprom));
}

}  // namespace
}  // namespace sim
