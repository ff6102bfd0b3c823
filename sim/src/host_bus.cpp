#include "sim/host_bus.h"

#include "sim/i2c_adapter.h"
#include "sim/machine_lock.h"
#include "sim/tmx7410.h"

namespace sim {

ByteDataBus::ByteDataBus(Chips chips, BusTime time) : chips_(std::move(chips)), time_(time) {}

ByteDataBus::~ByteDataBus() = default;

Tmx7410* ByteDataBus::chip_at(uint8_t address7) {
    for (const auto& chip : chips_)
        if ((chip->address() >> 1) == address7) return chip.get();
    return nullptr;
}

std::vector<Tmx7410*> ByteDataBus::chips() {
    std::vector<Tmx7410*> all;
    for (const auto& chip : chips_) all.push_back(chip.get());
    return all;
}

// The time is spent before the chip is reached, outside the board's lock and the machine's: a
// process or thread waiting on its bus keeps nobody from the machine's other buses.
Tmx7410* ByteDataBus::answering(uint8_t address7) {
    Tmx7410* chip = chip_at(address7);
    return chip && !chip->silent() ? chip : nullptr;
}

std::optional<uint8_t> ByteDataBus::read_byte_data(uint8_t address7, uint8_t reg) {
    time_.spend();
    const std::lock_guard lock(machine_lock());
    ++transactions_;
    Tmx7410* chip = answering(address7);
    if (!chip) return std::nullopt;
    return chip->read_register(reg);
}

bool ByteDataBus::write_byte_data(uint8_t address7, uint8_t reg, uint8_t value) {
    time_.spend();
    const std::lock_guard lock(machine_lock());
    ++transactions_;
    Tmx7410* chip = answering(address7);
    if (!chip) return false;
    chip->write_register(reg, value);
    return true;
}

HostBus::HostBus(int32_t base_address, Chips chips, BusTime time)
    : ByteDataBus(std::move(chips), time), base_(base_address) {}

I2cAdapter::I2cAdapter(int number, std::string name, Kind kind, Chips chips, BusTime time)
    : ByteDataBus(std::move(chips), time), number_(number), name_(std::move(name)), kind_(kind) {}

}  // namespace sim
