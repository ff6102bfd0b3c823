#pragma once
// A bit-banging SMBus master for the tests: it writes the line codes to the port's data
// register in the same sequences the library's engine and EEPROM driver use, and reads SDA
// back through status bit 4, so the board is tested over the real wire.

#include <cstdint>
#include <span>
#include <vector>

#include "sim/port.h"

namespace sim::test {

// The data-register values for the four line states.
struct LineCodes {
    uint8_t both_high, data_low, both_low, clock_low;
};
inline constexpr LineCodes kNormalCodes{3, 1, 0, 2};    // a set bit raises its line
inline constexpr LineCodes kInvertedCodes{0, 2, 3, 1};  // a set bit pulls its line low

class BusMaster {
public:
    BusMaster(VirtualPort& port, LineCodes codes) : port_(port), codes_(codes) {}

    void start() { put({codes_.both_high, codes_.data_low, codes_.both_low}); }
    void stop() { put({codes_.both_low, codes_.data_low, codes_.both_high}); }
    // SDA released, then SCL raised: ready for a repeated start.
    void release() { put({codes_.clock_low, codes_.both_high}); }

    // The ninth clock after a byte the master sent. True when a device held SDA low.
    bool ack() {
        put({codes_.clock_low, codes_.both_high});
        const bool acked = sda_low();
        put({codes_.data_low, codes_.both_low});
        return acked;
    }
    void nack() { put({codes_.clock_low, codes_.both_high, codes_.clock_low, codes_.both_low}); }
    // The master acknowledging a byte it read: SDA low through the ninth clock.
    void master_ack() { put({codes_.both_low, codes_.data_low, codes_.both_low}); }

    // The `bits` most significant bits of the byte; fewer than 8 stands for lost clocks.
    void write_byte(uint8_t byte, int bits = 8) {
        for (int k = 7; k > 7 - bits; --k) {
            if (byte & (1 << k)) {
                put({codes_.clock_low, codes_.both_high, codes_.clock_low, codes_.both_low});
            } else {
                put({codes_.both_low, codes_.data_low, codes_.both_low, codes_.both_low});
            }
        }
    }

    // The status bit reads SDA inverted, so the assembled byte is complemented.
    uint8_t read_byte() {
        put({codes_.both_low});
        uint8_t marked = 0;
        for (int k = 7; k >= 0; --k) {
            put({codes_.clock_low, codes_.both_high});
            if (port_.read(1) & kStatusSda) marked |= uint8_t(1 << k);
            put({codes_.clock_low});
        }
        return uint8_t(~marked);
    }

    // The engine's read-byte transaction; with repeated_start clear, a stop and a new start.
    uint8_t port_read(uint8_t device, uint8_t reg, bool repeated_start = true) {
        start();
        write_byte(device);
        ack();
        write_byte(reg);
        ack();
        if (repeated_start) {
            release();
        } else {
            stop();
        }
        start();
        write_byte(device | 1);
        ack();
        const uint8_t value = read_byte();
        nack();
        stop();
        return value;
    }

    void port_write(uint8_t device, uint8_t reg, uint8_t data) { write_bytes(device, {reg, data}); }

    // [device][bytes...], each byte acknowledged, then a stop.
    void write_bytes(uint8_t device, std::vector<uint8_t> bytes) {
        start();
        write_byte(device);
        ack();
        for (uint8_t byte : bytes) {
            write_byte(byte);
            ack();
        }
        stop();
    }

    // The EEPROM driver's random read: address phase, stop, new start, then `count` bytes,
    // all but the last acknowledged by the master.
    std::vector<uint8_t> eeprom_read(uint8_t device, uint16_t address, std::size_t count = 1) {
        write_bytes(device, {uint8_t(address >> 8), uint8_t(address)});
        return current_read(device, count);
    }

    std::vector<uint8_t> current_read(uint8_t device, std::size_t count) {
        start();
        write_byte(device | 1);
        ack();
        std::vector<uint8_t> bytes;
        for (std::size_t i = 0; i < count; ++i) {
            bytes.push_back(read_byte());
            if (i + 1 < count) master_ack();
        }
        nack();
        stop();
        return bytes;
    }

    void eeprom_write(uint8_t device, uint16_t address, std::span<const uint8_t> data) {
        std::vector<uint8_t> bytes{uint8_t(address >> 8), uint8_t(address)};
        bytes.insert(bytes.end(), data.begin(), data.end());
        write_bytes(device, bytes);
    }

    bool sda_low() { return (port_.read(1) & kStatusSda) != 0; }

private:
    void put(std::initializer_list<uint8_t> codes) {
        for (uint8_t code : codes) port_.write(0, code);
    }

    VirtualPort& port_;
    LineCodes codes_;
};

}  // namespace sim::test
