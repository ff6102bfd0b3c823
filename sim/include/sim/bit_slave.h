#pragma once
// The wire side of one device: turns line changes into start, stop, address, data and
// acknowledge for its ByteDevice, and says whether it pulls SDA low.
//
// The board reports four events: start (SDA fell while SCL high), stop (SDA rose while SCL
// high), SCL rising (the slave samples SDA) and SCL falling (the slave may move its own SDA
// drive, and only then). Start and stop are obeyed wherever they come, as real devices do; a
// start or stop inside a byte breaks the transaction off, and the device hears a stop. The
// device also hears a stop when a repeated start addresses another device.
// States in which the slave only waits for the next start or stop release SDA and ignore
// every clock: idle (bus free, or the transaction is not for this device or has ended) and
// confused (the transaction broke off: cut-short byte, or the device refused a byte).

#include <cstdint>

#include "sim/byte_device.h"

namespace sim {

class BitSlave {
public:
    enum class State : uint8_t {
        idle,
        address,     // shifting in the address byte
        receive,     // shifting in a byte from the master
        ack,         // holding SDA low through the ninth clock
        transmit,    // shifting a byte out to the master
        master_ack,  // SDA released for the master's acknowledge
        confused,
    };

    explicit BitSlave(ByteDevice& device) : device_(&device) {}

    void start();
    void stop();
    void clock_rose(bool sda);
    void clock_fell();

    bool pulls_sda() const { return pulls_sda_; }
    State state() const { return state_; }
    ByteDevice& device() const { return *device_; }

private:
    bool mid_byte() const;
    void break_off();
    void finish_byte();
    void take_address(uint8_t byte);
    void take_data(uint8_t byte);
    void end_ack();
    void load_next_byte();
    void drive_next_bit();

    ByteDevice* device_;
    State state_ = State::idle;
    uint8_t shift_ = 0;
    uint8_t bits_ = 0;  // bits shifted in or out of the current byte
    bool master_reads_ = false;
    bool addressed_ = false;  // the device is in a transaction (it acked its address)
    bool master_acked_ = false;
    bool pulls_sda_ = false;
};

}  // namespace sim
