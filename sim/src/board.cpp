#include "sim/board.h"

#include "sim/eeprom.h"
#include "sim/tmx7410.h"

namespace sim {
namespace {

constexpr uint8_t kSclBit = 0x01;
constexpr uint8_t kSdaBit = 0x02;

// true = the master releases the line.
Lines master_drive(uint8_t data_register, Board::Polarity polarity) {
    const bool inverted = polarity == Board::Polarity::inverted;
    return {((data_register & kSclBit) != 0) != inverted,
            ((data_register & kSdaBit) != 0) != inverted};
}

}  // namespace

Board::Board(Polarity polarity) : polarity_(polarity) {}

Board::~Board() = default;

void Board::add_device(std::unique_ptr<ByteDevice> device) {
    if (auto* chip = dynamic_cast<Tmx7410*>(device.get())) chips_.push_back(chip);
    if (!eeprom_) eeprom_ = dynamic_cast<SerialEeprom*>(device.get());
    slaves_.emplace_back(*device);
    devices_.push_back(std::move(device));
}

void Board::power_up(uint8_t data_register) {
    master_ = master_drive(data_register, polarity_);
    wire_ = master_;
}

// The port sets both pins in one write, but which one the wire sees move first is a race.
// The board takes the loser's side: SDA moves while SCL is high, so a falling clock follows
// the data change and a rising clock comes before it. That is the order in which the write
// can make a start or a stop the master did not mean.
std::optional<Lines> Board::drive(uint8_t data_register) {
    const Lines want = master_drive(data_register, polarity_);
    const bool both_move = want.scl != master_.scl && want.sda != master_.sda;
    if (want.scl) {
        move_clock(true);
    } else {
        move_data(want.sda);
    }
    const Lines midway = wire_;
    if (want.scl) {
        move_data(want.sda);
    } else {
        move_clock(false);
    }
    if (!both_move) return std::nullopt;
    return midway;
}

// No device stretches the clock, so SCL is the master's alone.
void Board::move_clock(bool level) {
    if (master_.scl == level) return;
    master_.scl = level;
    wire_.scl = level;
    if (level) {
        for (BitSlave& slave : slaves_) slave.clock_rose(wire_.sda);
    } else {
        for (BitSlave& slave : slaves_) slave.clock_fell();
        settle_data();  // the devices move their SDA drive now, with SCL low
    }
}

void Board::move_data(bool level) {
    if (master_.sda == level) return;
    master_.sda = level;
    settle_data();
}

// A change of SDA while SCL is high is a start (falling) or a stop (rising). Devices release
// SDA at both, and no device was pulling it low, or it could not have moved.
void Board::settle_data() {
    const bool level = master_.sda && !devices_pull_sda();
    if (level == wire_.sda) return;
    wire_.sda = level;
    if (!wire_.scl) return;
    for (BitSlave& slave : slaves_) {
        if (level) {
            slave.stop();
        } else {
            slave.start();
        }
    }
}

bool Board::devices_pull_sda() const {
    for (const BitSlave& slave : slaves_) {
        if (slave.pulls_sda()) return true;
    }
    return false;
}

}  // namespace sim
