/*
 * Runs the fixed register sequences declared in chip_registers.h through Chip::read and
 * Chip::write. Each access locks the bus on its own, and none of these functions holds it across
 * its pair. A caller that needs both bytes of one moment, or an unbroken read-modify-write, takes
 * lock_bus first.
 */
#include "chip/chip_registers.h"

namespace evalapp::chip {

TemperatureBytes read_temperatures(Chip& chip) {
    const uint8_t internal = chip.read(channel_registers(kInternal).temperature);
    const uint8_t external = chip.read(channel_registers(kExternal).temperature);
    return {internal, external};
}

LimitBytes read_limits(Chip& chip, int channel) {
    const ChannelRegisters& regs = channel_registers(channel);
    const uint8_t low = chip.read(regs.low_limit);
    const uint8_t high = chip.read(regs.high_limit);
    return {low, high};
}

void write_limits(Chip& chip, int channel, LimitBytes limits) {
    const ChannelRegisters& regs = channel_registers(channel);
    chip.write(regs.low_limit, limits.low);
    chip.write(regs.high_limit, limits.high);
}

bool start_bit_set(Chip& chip) { return chip.read(reg::kConfiguration) & reg::kStartBit; }

void set_start_bit(Chip& chip) {
    // Two separate accesses: another thread's write to Configuration between them is overwritten
    // unless the caller holds the bus.
    chip.write(reg::kConfiguration, uint8_t(chip.read(reg::kConfiguration) | reg::kStartBit));
}

uint8_t read_interrupt_status(Chip& chip) { return chip.read(reg::kInterruptStatus); }

}  // namespace evalapp::chip
