#include "sim/bit_slave.h"

namespace sim {

// A master builds its start and stop by raising SCL once and then moving SDA, so one bit of
// the next byte may already be shifted in when they come. More than that means clocks went
// missing or the byte was cut short.
bool BitSlave::mid_byte() const {
    switch (state_) {
    case State::idle:
    case State::confused:
        return false;
    case State::address:
    case State::receive:
        return bits_ > 1;
    default:
        return true;
    }
}

// The transaction is over without a proper end: the device hears a stop.
void BitSlave::break_off() {
    if (addressed_) device_->on_stop();
    addressed_ = false;
}

// A repeated start keeps the device's transaction open until the address byte tells whether
// it continues with this device.
void BitSlave::start() {
    if (mid_byte()) break_off();
    state_ = State::address;
    shift_ = 0;
    bits_ = 0;
    pulls_sda_ = false;
}

void BitSlave::stop() {
    const bool broken = mid_byte();
    if (addressed_) device_->on_stop();
    addressed_ = false;
    state_ = broken ? State::confused : State::idle;
    pulls_sda_ = false;
}

void BitSlave::clock_rose(bool sda) {
    switch (state_) {
    case State::address:
    case State::receive:
        if (bits_ < 8) {
            shift_ = uint8_t(shift_ << 1 | (sda ? 1 : 0));
            ++bits_;
        }
        break;
    case State::transmit:
        ++bits_;
        break;
    case State::master_ack:
        master_acked_ = !sda;
        break;
    default:
        break;
    }
}

void BitSlave::clock_fell() {
    switch (state_) {
    case State::address:
    case State::receive:
        if (bits_ == 8) finish_byte();
        break;
    case State::ack:
        end_ack();
        break;
    case State::transmit:
        drive_next_bit();
        break;
    case State::master_ack:
        // A not-acknowledge ends the read; the master follows with a stop.
        if (master_acked_) {
            load_next_byte();
        } else {
            state_ = State::idle;
            pulls_sda_ = false;
        }
        break;
    default:
        break;
    }
}

void BitSlave::finish_byte() {
    const uint8_t byte = shift_;
    shift_ = 0;
    bits_ = 0;
    if (state_ == State::address) {
        take_address(byte);
    } else {
        take_data(byte);
    }
}

void BitSlave::take_address(uint8_t byte) {
    master_reads_ = (byte & 1) != 0;
    const bool selected =
        (byte & 0xFE) == (device_->address() & 0xFE) && device_->on_start(master_reads_);
    if (!selected) {
        break_off();
        state_ = State::idle;  // not for this device
        return;
    }
    addressed_ = true;
    state_ = State::ack;
    pulls_sda_ = true;
}

void BitSlave::take_data(uint8_t byte) {
    if (!device_->on_write(byte)) {
        state_ = State::confused;
        return;
    }
    state_ = State::ack;
    pulls_sda_ = true;
}

void BitSlave::end_ack() {
    pulls_sda_ = false;
    if (master_reads_) {
        load_next_byte();
    } else {
        state_ = State::receive;
    }
}

void BitSlave::load_next_byte() {
    shift_ = device_->on_read();
    bits_ = 0;
    master_acked_ = false;
    state_ = State::transmit;
    pulls_sda_ = (shift_ & 0x80) == 0;
}

// After the eighth bit SDA is released for the master's acknowledge.
void BitSlave::drive_next_bit() {
    if (bits_ >= 8) {
        pulls_sda_ = false;
        master_acked_ = false;
        state_ = State::master_ack;
        return;
    }
    pulls_sda_ = ((shift_ << bits_) & 0x80) == 0;
}

}  // namespace sim
