#include "sim/host_bus.h"

#include "sim/tmx7410.h"

namespace sim {

HostBus::HostBus(int32_t base_address, std::unique_ptr<Tmx7410> chip)
    : base_(base_address), chip_(std::move(chip)) {}

HostBus::~HostBus() = default;

namespace {

bool answers(const Tmx7410* chip, uint8_t address7) {
    return chip && (chip->address() >> 1) == address7 && !chip->silent();
}

}  // namespace

std::optional<uint8_t> HostBus::read_byte_data(uint8_t address7, uint8_t reg) {
    if (!answers(chip_.get(), address7)) return std::nullopt;
    return chip_->read_register(reg);
}

bool HostBus::write_byte_data(uint8_t address7, uint8_t reg, uint8_t value) {
    if (!answers(chip_.get(), address7)) return false;
    chip_->write_register(reg, value);
    return true;
}

}  // namespace sim
