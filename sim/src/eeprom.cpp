#include "sim/eeprom.h"

namespace sim {
namespace {

constexpr uint16_t kAddressMask = SerialEeprom::kSize - 1;
constexpr uint16_t kPageMask = SerialEeprom::kPageSize - 1;

}  // namespace

SerialEeprom::SerialEeprom(uint8_t address) : address_(address) {
    memory_.fill(0xFF);
}

bool SerialEeprom::on_start(bool read) {
    if (!read) phase_ = Phase::high;
    return true;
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
    case Phase::data:
        memory_[pointer_] = byte;
        pointer_ = uint16_t((pointer_ & ~kPageMask) | ((pointer_ + 1) & kPageMask));
        break;
    }
    return true;
}

uint8_t SerialEeprom::on_read() {
    const uint8_t value = memory_[pointer_];
    pointer_ = uint16_t((pointer_ + 1) & kAddressMask);
    return value;
}

}  // namespace sim
