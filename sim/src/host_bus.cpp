#include "sim/host_bus.h"

#include "sim/i2c_adapter.h"
#include "sim/tmx7410.h"

namespace sim {

ByteDataBus::ByteDataBus(std::unique_ptr<Tmx7410> chip) : chip_(std::move(chip)) {}

ByteDataBus::~ByteDataBus() = default;

namespace {

bool answers(const Tmx7410* chip, uint8_t address7) {
    return chip && (chip->address() >> 1) == address7 && !chip->silent();
}

}  // namespace

std::optional<uint8_t> ByteDataBus::read_byte_data(uint8_t address7, uint8_t reg) {
    if (!answers(chip_.get(), address7)) return std::nullopt;
    return chip_->read_register(reg);
}

bool ByteDataBus::write_byte_data(uint8_t address7, uint8_t reg, uint8_t value) {
    if (!answers(chip_.get(), address7)) return false;
    chip_->write_register(reg, value);
    return true;
}

HostBus::HostBus(int32_t base_address, std::unique_ptr<Tmx7410> chip)
    : ByteDataBus(std::move(chip)), base_(base_address) {}

I2cAdapter::I2cAdapter(int number, std::string name, Kind kind, std::unique_ptr<Tmx7410> chip)
    : ByteDataBus(std::move(chip)), number_(number), name_(std::move(name)), kind_(kind) {}

}  // namespace sim
