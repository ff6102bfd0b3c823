#pragma once
// The bargraph's work with the chip: the limits gauge shows one channel's temperature and
// limits, the two lamps its interrupt status, and a move of a gauge item writes both limits
// of the channel. Each access goes to the chip it is handed.

#include <array>
#include <cstdint>

#include "chip/chip_registers.h"
#include "visual/channels.h"

namespace evalapp::visual {

class InterruptLamp;
class LimitsGauge;

class Bargraph {
public:
    Bargraph(LimitsGauge& gauge, const std::array<InterruptLamp*, kChannelCount>& lamps)
        : gauge_(gauge), lamps_(lamps) {}

    // Reads the channel's temperature (and with `with_limits` its limits first) and redraws.
    void update_gauge(chip::Chip& chip, int channel, bool with_limits);
    // The bar and its caption at a temperature byte read.
    void show_temperature(uint8_t byte);
    // A lamp is on while its channel's error bit is set in the Interrupt Status read.
    void show_interrupt_status(uint8_t status);
    // A lamp shows while its interrupt is unmasked in `interrupt_mask`.
    void show_lamps_for_mask(uint8_t interrupt_mask);
    // Writes both limits of the channel from the pointers, after the gap rules.
    void bargraph_move(chip::Chip& chip, int channel);
    // Puts both pointers and the ranges at the limits given.
    void show_limits(const chip::LimitBytes& limits);

private:
    void show_limit(uint8_t byte, int pointer_item);
    void set_range_bounds(double lower, double upper);
    void take_range_move();
    void apply_gap_rule(int moved);
    double pointer_value(int pointer_item);

    LimitsGauge& gauge_;
    std::array<InterruptLamp*, kChannelCount> lamps_;
};

// A gauge value as a limit byte: whole degrees, halves to the even neighbour, within the scale.
uint8_t limit_byte(double value);

}  // namespace evalapp::visual
