#pragma once
// The evaluation board on the parallel port: SCL and SDA as open-drain lines with pull-ups,
// wired-AND between the port (the master) and every device on the board.
//
// The port's data register drives the lines: bit 0 SCL, bit 1 SDA. On a normal board a set
// bit releases its line (it rises), on an inverted board a set bit pulls it low.
// When one write moves both lines, the board applies the two changes in the order least
// favourable to the master, as a race on real hardware may: SDA moves while SCL is high (SCL
// falling comes after the SDA change, SCL rising before it). With SDA otherwise free to move:
//   SCL high->low, SDA high->low   start
//   SCL high->low, SDA low->high   stop
//   SCL low->high, SDA high->low   SCL rises (SDA high is sampled), then a start
//   SCL low->high, SDA low->high   SCL rises (SDA low is sampled), then a stop
// A device holding SDA low keeps the wire from moving and so from the condition.

#include <cstdint>
#include <memory>
#include <optional>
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
    // The port's level at power-up: where the lines begin, no edge for the devices.
    void power_up(uint8_t data_register);
    // The master's drive, from data bits 0 (SCL) and 1 (SDA). When the write moved both lines,
    // the wire between the two changes.
    std::optional<Lines> drive(uint8_t data_register);

    Lines lines() const { return wire_; }  // what the wire carries
    Polarity polarity() const { return polarity_; }
    Tmx7410* chip() { return chips_.empty() ? nullptr : chips_.front(); }  // the first TMX7410, or null
    const std::vector<Tmx7410*>& chips() const { return chips_; }          // every TMX7410, as added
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
    std::vector<Tmx7410*> chips_;
    SerialEeprom* eeprom_ = nullptr;
};

using Polarity = Board::Polarity;

}  // namespace sim
