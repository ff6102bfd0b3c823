/*
 * Models a serial EEPROM on the byte bus. A write transaction sends two address bytes and then
 * data, and a read returns bytes from the current pointer. After a stop that ended a write, the
 * chip refuses to answer until its write cycle has passed on the shared clock.
 */
#include "sim/eeprom.h"

#include <algorithm>
#include <limits>

namespace sim {
namespace {

// Both masks assume that kSize and kPageSize are powers of two.
constexpr uint16_t kAddressMask = SerialEeprom::kSize - 1;
constexpr uint16_t kPageMask = SerialEeprom::kPageSize - 1;

}  // namespace

SerialEeprom::SerialEeprom(uint8_t address, const Clock& clock)
    : address_(address), clock_(clock), cycle_end_(-std::numeric_limits<double>::infinity()) {
    memory_.fill(0xFF);
}

bool SerialEeprom::writing() const {
    return clock_.now() < cycle_end_;
}

bool SerialEeprom::on_start(bool read) {
    // During a write cycle the address is not acknowledged, and a read start leaves the pointer
    // where the last access left it.
    if (writing()) return false;
    if (!read) phase_ = Phase::high;
    return true;
}

void SerialEeprom::on_stop() {
    if (wrote_) cycle_end_ = clock_.now() + kWriteCycle;
    wrote_ = false;
}

bool SerialEeprom::on_write(uint8_t byte) {
    switch (phase_) {
    case Phase::high:
        high_ = byte;
        phase_ = Phase::low;
        break;
    case Phase::low:
        pointer_ = uint16_t((high_ << 8 | byte) & kAddressMask);
        phase_ = Phase::data;
        break;
    case Phase::data: {
        const SharedAccess access(sync_, *this);
        memory_[pointer_] = byte;
        wrote_ = true;
        // Data writes wrap within the page: with a 64-byte page, pointer 0x7F goes to 0x40, not
        // 0x80.
        pointer_ = uint16_t((pointer_ & ~kPageMask) | ((pointer_ + 1) & kPageMask));
        break;
    }
    }
    return true;
}

uint8_t SerialEeprom::on_read() {
    const SharedAccess access(sync_, *this);
    const uint8_t value = memory_[pointer_];
    pointer_ = uint16_t((pointer_ + 1) & kAddressMask);
    return value;
}

void SerialEeprom::save_state(std::span<uint8_t> out) const {
    std::copy(memory_.begin(), memory_.end(), out.begin());
}

void SerialEeprom::load_state(std::span<const uint8_t> in) {
    std::copy(in.begin(), in.end(), memory_.begin());
}

}  // namespace sim
