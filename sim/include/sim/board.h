#pragma once
// The evaluation board on the parallel port: SCL and SDA as open-drain lines with pull-ups,
// wired-AND between the port (the master) and every device on the board.
//
// The port's data register drives the lines: bit 0 SCL, bit 1 SDA. On a normal board a set
// bit releases its line (it rises), on an inverted board a set bit pulls it low.
// When one write moves both lines, SCL falling is applied before the SDA change and SCL
// rising after it: the data moves while the clock is low, as a master means it to, and the
// write is never taken for a start or a stop.

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/bit_slave.h"
#include "sim/byte_device.h"
#include "sim/lines.h"

namespace sim {

class Tmx7410;
class SerialEeprom;

class Board {
public:
    enum class Polarity { normal, inverted };

    explicit Board(Polarity polarity);
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    void add_device(std::unique_ptr<ByteDevice> device);
    void drive(uint8_t data_register);  // the master's drive, from data bits 0 (SCL) and 1 (SDA)

    Lines lines() const { return wire_; }  // what the wire carries
    Polarity polarity() const { return polarity_; }
    Tmx7410* chip() { return chip_; }           // first TMX7410 on the board, or null
    SerialEeprom* eeprom() { return eeprom_; }  // first serial EEPROM, or null

private:
    void move_clock(bool level);
    void move_data(bool level);
    void settle_data();
    bool devices_pull_sda() const;

    Polarity polarity_;
    Lines master_;  // the port's own drive: true = released
    Lines wire_;
    std::vector<std::unique_ptr<ByteDevice>> devices_;
    std::vector<BitSlave> slaves_;  // one per device, same order
    Tmx7410* chip_ = nullptr;
    SerialEeprom* eeprom_ = nullptr;
};

using Polarity = Board::Polarity;

}  // namespace sim
