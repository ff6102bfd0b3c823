// The board's slaves over the wire: transactions as the library's engine puts them on the
// bus, in both polarities, and the ones a real bus would not understand.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bus_master.h"
#include "sim/board.h"
#include "sim/host_bus.h"
#include "sim/tmx7410.h"
#include "sim/world.h"

namespace sim {
namespace {

using test::BusMaster;
using test::kInvertedCodes;
using test::kNormalCodes;
using test::LineCodes;
namespace reg = tmx7410;

constexpr uint8_t kChip = 0x5C;

struct PolarityCase {
    const char* name;
    const char* board;
    LineCodes codes;
    LineCodes wrong_codes;
    bool repeated_start;
    friend void PrintTo(const PolarityCase& c, std::ostream* out) { *out << c.name; }
};

const PolarityCase kPolarityCases[] = {
    {"NormalRepeatedStart", "board=normal", kNormalCodes, kInvertedCodes, true},
    {"NormalStopStart", "board=normal", kNormalCodes, kInvertedCodes, false},
    {"InvertedRepeatedStart", "board=inverted", kInvertedCodes, kNormalCodes, true},
    {"InvertedStopStart", "board=inverted", kInvertedCodes, kNormalCodes, false},
};

class PolarityTest : public testing::TestWithParam<PolarityCase> {
protected:
    PolarityTest() : world_(std::string("port 0x378 chip ") + GetParam().board) {}
    VirtualPort& port() { return world_.port(0); }
    Tmx7410& chip() { return *port().board()->chip(); }
    BusMaster good() { return BusMaster(port(), GetParam().codes); }
    BusMaster wrong() { return BusMaster(port(), GetParam().wrong_codes); }

    World world_;
};

TEST_P(PolarityTest, ReadByteOfCompanyIdGivesTheChipsId) {
    EXPECT_EQ(good().port_read(kChip, reg::kCompanyId, GetParam().repeated_start), 0x41);
}

TEST_P(PolarityTest, WrittenLimitReadsBack) {
    good().port_write(kChip, reg::kInternalHigh, 0x5A);
    EXPECT_EQ(chip().peek(reg::kInternalHigh), 0x5A);
    EXPECT_EQ(good().port_read(kChip, reg::kInternalHigh, GetParam().repeated_start), 0x5A);
}

TEST_P(PolarityTest, WriteToReadOnlyRegisterIsIgnored) {
    good().port_write(kChip, reg::kRevision, 0x00);
    EXPECT_EQ(good().port_read(kChip, reg::kRevision, GetParam().repeated_start), 0x20);
}

// A probe in the wrong polarity must fail as on a real bus, and not upset the chip for
// the probe in the right polarity that follows.
TEST_P(PolarityTest, WrongPolarityIsNotUnderstoodAndLeavesTheChipUsable) {
    EXPECT_NE(wrong().port_read(kChip, reg::kCompanyId, GetParam().repeated_start), 0x41);
    wrong().port_write(kChip, reg::kInternalHigh, 0x11);
    EXPECT_EQ(chip().peek(reg::kInternalHigh), 70);
    EXPECT_EQ(good().port_read(kChip, reg::kCompanyId, GetParam().repeated_start), 0x41);
}

TEST_P(PolarityTest, AbsentAddressIsNotAcknowledgedAndReadsNothing) {
    for (uint8_t absent : {0x5E, 0x00, 0xA0, 0x2E}) {
        BusMaster master = good();
        master.start();
        master.write_byte(absent);
        EXPECT_FALSE(master.ack()) << int(absent);
        master.stop();
        EXPECT_NE(good().port_read(absent, reg::kCompanyId, GetParam().repeated_start), 0x41);
    }
    EXPECT_EQ(good().port_read(kChip, reg::kCompanyId, GetParam().repeated_start), 0x41);
}

INSTANTIATE_TEST_SUITE_P(Board, PolarityTest, testing::ValuesIn(kPolarityCases),
                         [](const auto& info) { return std::string(info.param.name); });

class WireTest : public testing::Test {
protected:
    VirtualPort& port() { return world_.port(0); }
    Tmx7410& chip() { return *port().board()->chip(); }
    BusMaster master() { return BusMaster(port(), kNormalCodes); }

    World world_{"port 0x378 board chip eeprom"};
};

TEST_F(WireTest, ChipAcknowledgesItsAddressAndEveryByte) {
    BusMaster bus = master();
    bus.start();
    bus.write_byte(kChip);
    EXPECT_TRUE(bus.ack());
    bus.write_byte(reg::kInternalLow);
    EXPECT_TRUE(bus.ack());
    bus.write_byte(0x05);
    EXPECT_TRUE(bus.ack());
    bus.stop();
    EXPECT_EQ(chip().peek(reg::kInternalLow), 0x05);
}

TEST_F(WireTest, PointerHoldsAcrossTransactionsAndDoesNotAdvance) {
    BusMaster bus = master();
    bus.write_bytes(kChip, {reg::kCompanyId});
    bus.start();
    bus.write_byte(kChip | 1);
    bus.ack();
    EXPECT_EQ(bus.read_byte(), 0x41);
    bus.master_ack();
    EXPECT_EQ(bus.read_byte(), 0x41);
    bus.nack();
    bus.stop();
}

TEST_F(WireTest, LinesRestHighAfterATransaction) {
    master().port_read(kChip, reg::kCompanyId);
    EXPECT_EQ(port().board()->lines(), (Lines{true, true}));
}

// The byte that lost a clock ends in the acknowledge clock, whose SDA movement the slave
// takes for a start: nothing after it is written, and the next transaction works.
struct TruncationCase {
    const char* name;
    int address_bits, pointer_bits, data_bits;
    friend void PrintTo(const TruncationCase& c, std::ostream* out) { *out << c.name; }
};

const TruncationCase kTruncations[] = {
    {"AddressByte", 7, 8, 8},
    {"PointerByte", 8, 7, 8},
    {"DataByte", 8, 8, 7},
    {"DataByteTwoClocks", 8, 8, 6},
};

class TruncationTest : public WireTest, public testing::WithParamInterface<TruncationCase> {};

TEST_P(TruncationTest, MissingClocksWriteNothingAndTheBusRecovers) {
    const TruncationCase& c = GetParam();
    BusMaster bus = master();
    bus.start();
    bus.write_byte(kChip, c.address_bits);
    bus.ack();
    bus.write_byte(reg::kInternalHigh, c.pointer_bits);
    bus.ack();
    bus.write_byte(0x12, c.data_bits);
    bus.ack();
    bus.stop();
    EXPECT_EQ(chip().peek(reg::kInternalHigh), 70) << c.name;

    EXPECT_EQ(master().port_read(kChip, reg::kCompanyId), 0x41) << c.name;
    master().port_write(kChip, reg::kInternalHigh, 0x12);
    EXPECT_EQ(chip().peek(reg::kInternalHigh), 0x12) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Wire, TruncationTest, testing::ValuesIn(kTruncations),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WireTest, ReadCutShortByAStopRecovers) {
    BusMaster bus = master();
    bus.write_bytes(kChip, {reg::kInternalHigh});
    bus.start();
    bus.write_byte(kChip | 1);
    bus.ack();
    bus.stop();  // in the middle of the chip's byte, which is 70: its first bit is 0
    bus.stop();
    EXPECT_EQ(master().port_read(kChip, reg::kCompanyId), 0x41);
}

// A terse master that moves SDA in the same write as an SCL edge: with the clock falling
// (data set up at once) or with the clock rising (data set up late). On a real bus that is a
// race, and the board lets the master lose it: some of those writes are a start or a stop, the
// transaction falls apart and nothing is written. A proper transaction works afterwards.
enum class Combined { with_falling_clock, with_rising_clock };

void PrintTo(Combined style, std::ostream* out) {
    *out << (style == Combined::with_falling_clock ? "with falling clock" : "with rising clock");
}

class CombinedWriteTest : public WireTest, public testing::WithParamInterface<Combined> {
protected:
    void lines(bool scl, bool sda) {
        port().write(0, scl ? (sda ? kNormalCodes.both_high : kNormalCodes.data_low)
                            : (sda ? kNormalCodes.clock_low : kNormalCodes.both_low));
    }
    void bit(bool level) {
        if (GetParam() == Combined::with_falling_clock) {
            lines(false, level);
        } else {
            lines(false, sda_);
        }
        lines(true, level);
        sda_ = level;
    }
    void byte_with_ack(uint8_t byte) {
        for (int k = 7; k >= 0; --k) bit((byte >> k) & 1);
        bit(true);
    }

    bool sda_ = true;
};

TEST_P(CombinedWriteTest, WriteTransactionFallsApart) {
    lines(true, true);
    lines(true, false);  // start
    sda_ = false;
    for (uint8_t byte : {kChip, reg::kInternalHigh, uint8_t(0x2A)}) byte_with_ack(byte);
    lines(false, false);
    lines(true, false);
    lines(true, true);  // stop
    EXPECT_EQ(chip().peek(reg::kInternalHigh), 70);
    master().port_write(kChip, reg::kInternalHigh, 0x2A);
    EXPECT_EQ(chip().peek(reg::kInternalHigh), 0x2A);
}

INSTANTIATE_TEST_SUITE_P(Wire, CombinedWriteTest,
                         testing::Values(Combined::with_falling_clock,
                                         Combined::with_rising_clock));

// A device that takes a limited number of bytes, and notes what reached it.
class LimitedDevice : public ByteDevice {
public:
    explicit LimitedDevice(std::size_t capacity) : capacity_(capacity) {}
    uint8_t address() const override { return 0x40; }
    bool on_start(bool) override { return true; }
    bool on_write(uint8_t byte) override {
        if (received.size() >= capacity_) return false;
        received.push_back(byte);
        return true;
    }
    uint8_t on_read() override { return 0x00; }
    void on_stop() override { ++stops; }

    std::vector<uint8_t> received;
    int stops = 0;

private:
    std::size_t capacity_;
};

TEST(RefusedByte, IsNotAcknowledgedAndNothingMoreReachesTheDevice) {
    auto board = std::make_unique<Board>(Board::Polarity::normal);
    auto device = std::make_unique<LimitedDevice>(2);
    LimitedDevice& limited = *device;
    board->add_device(std::move(device));
    VirtualPort port(0x378, std::move(board), false);
    BusMaster bus(port, kNormalCodes);

    bus.start();
    bus.write_byte(0x40);
    EXPECT_TRUE(bus.ack());
    for (uint8_t byte : {0x01, 0x02}) {
        bus.write_byte(byte);
        EXPECT_TRUE(bus.ack());
    }
    bus.write_byte(0x03);
    EXPECT_FALSE(bus.ack());
    bus.write_byte(0x00);
    EXPECT_FALSE(bus.ack());
    bus.stop();
    EXPECT_EQ(limited.received, (std::vector<uint8_t>{0x01, 0x02}));
    EXPECT_EQ(limited.stops, 1);

    bus.start();
    bus.write_byte(0x40);
    EXPECT_TRUE(bus.ack());
    bus.stop();
}

// A chip told to be silent answers nothing while the stretch lasts, on the board's lines and
// on the host bus alike, and is itself again after it: [from, to) in seconds since the start.
TEST(Silence, TheChipAnswersNothingInsideItsStretches) {
    World world("port 0x378 board chip silent=2-4 silent=6-6.5; host 0xB00 chip silent=2-4");
    world.clock().set_manual(0.0);
    struct Moment {
        double at;
        bool answers;
    } moments[] = {{0.0, true}, {1.99, true}, {2.0, false}, {3.9, false}, {4.0, true}, {6.25, false}, {6.5, true}};
    double now = 0.0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at);
        world.clock().advance(m.at - now);
        now = m.at;
        BusMaster bus(world.port(0), kNormalCodes);
        bus.start();
        bus.write_byte(kChip);
        EXPECT_EQ(bus.ack(), m.answers);
        bus.write_byte(reg::kCompanyId);
        EXPECT_EQ(bus.ack(), m.answers);
        bus.release();
        bus.start();
        bus.write_byte(kChip | 1);
        EXPECT_EQ(bus.ack(), m.answers);
        const uint8_t company_id = bus.read_byte();
        bus.nack();
        bus.stop();
        EXPECT_EQ(company_id, m.answers ? 0x41 : 0xFF);  // nobody drives SDA: it floats high
        const bool host_silent = m.at >= 2.0 && m.at < 4.0;
        EXPECT_EQ(world.host_bus()->read_byte_data(0x2E, reg::kCompanyId).has_value(), !host_silent);
    }
}

}  // namespace
}  // namespace sim