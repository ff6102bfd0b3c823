/*
 * Turns chip register bytes into gauge and lamp state and turns gauge moves back into limit
 * writes. The gauge acts on a current item: its item setters and getters apply to whichever item
 * was last made current, so each helper selects an item before reading or writing it and leaves
 * that item current for what follows. A move applies the pointer gap rule or the range carry, then
 * rounds both pointers into bytes and writes them together.
 */
#include "visual/bargraph.h"

#include "chip/register_map.h"
#include "visual/gauge_model.h"
#include "visual/interrupt_lamp.h"
#include "visual/limit_gaps.h"
#include "visual/limits_gauge.h"
#include "visual/rounding.h"

namespace evalapp::visual {

using chip::decode_temperature;
using chip::channel_registers;

uint8_t limit_byte(double value) {
    // Clamped to the scale, rounded with halves to the even neighbour, then encoded: 24.5 becomes
    // 24 and 25.5 becomes 26.
    return chip::encode_temperature(int(round_half_even(GaugeModel::clamp_to_scale(value))));
}

void Bargraph::update_gauge(chip::Chip& chip, int channel, bool with_limits) {
    if (with_limits) show_limits(chip::read_limits(chip, channel));
    show_temperature(chip.read(channel_registers(channel).temperature));
}

void Bargraph::show_temperature(uint8_t byte) {
    const int celsius = decode_temperature(byte);
    gauge_.set_bar_value(celsius);
    gauge_.set_caption(QString::number(celsius) + QStringLiteral(" \u00B0C"));  // as the chart's legend writes it
}

void Bargraph::show_limits(const chip::LimitBytes& limits) {
    show_limit(limits.low, gauge_item::low_pointer);
    // The low value is read back from the gauge after it is set, not decoded again, so the ranges
    // use what the gauge holds.
    const double low = gauge_.item_value();
    show_limit(limits.high, gauge_item::high_pointer);
    set_range_bounds(low, gauge_.item_value());
}

void Bargraph::show_limit(uint8_t byte, int pointer_item) {
    gauge_.set_current_item(pointer_item);
    gauge_.set_item_value(decode_temperature(byte));
}

// Both ranges always span the two limits; range b is left as the current item.
void Bargraph::set_range_bounds(double lower, double upper) {
    for (int item : {gauge_item::range_a, gauge_item::range_b}) {
        gauge_.set_current_item(item);
        gauge_.set_item_bounds(lower, upper);
    }
}

void Bargraph::show_interrupt_status(uint8_t status) {
    for (int channel = 0; channel < kChannelCount; ++channel)
        lamps_[std::size_t(channel)]->set_on(status & channel_registers(channel).lamp_bit);
}

void Bargraph::show_lamps_for_mask(uint8_t interrupt_mask) {
    for (int channel = 0; channel < kChannelCount; ++channel)
        lamps_[std::size_t(channel)]->setVisible(!(interrupt_mask & channel_registers(channel).lamp_bit));
}

void Bargraph::bargraph_move(chip::Chip& chip, int channel) {
    // The current item is the one just dragged; it chooses between the gap rule for a pointer and
    // the carry for a range.
    const int moved = gauge_.current_item();
    if (GaugeModel::is_pointer(moved))
        apply_gap_rule(moved);
    else
        take_range_move();
    // Reading each pointer makes it current, so the high pointer is left current after these two
    // lines.
    const uint8_t low = limit_byte(pointer_value(gauge_item::low_pointer));
    const uint8_t high = limit_byte(pointer_value(gauge_item::high_pointer));
    chip::write_limits(chip, channel, {low, high});
}

// A moved range carries the other range and both pointers with it.
void Bargraph::take_range_move() {
    const double lower = gauge_.item_lower(), upper = gauge_.item_upper();
    set_range_bounds(lower, upper);
    gauge_.set_current_item(gauge_item::low_pointer);
    // The pointers take the range's exact bounds; rounding happens only when the limit bytes are
    // built.
    gauge_.set_item_value(lower);
    gauge_.set_current_item(gauge_item::high_pointer);
    gauge_.set_item_value(upper);
}

// The moved pointer (the current item) keeps its distance from the other; the ranges
// follow it on its side.
void Bargraph::apply_gap_rule(int moved) {
    const GaugeModel& m = gauge_.model();
    const double low = m.value_of(gauge_item::low_pointer), high = m.value_of(gauge_item::high_pointer);
    const bool low_moved = moved == gauge_item::low_pointer;
    // Only the moved pointer is adjusted, and it is still the current item here.
    gauge_.set_item_value(low_moved ? low_after_gap(low, high, LimitsGauge::scale_figure())
                                    : high_after_gap(low, high, LimitsGauge::scale_figure()));
    const double value = gauge_.item_value();
    for (int item : {gauge_item::range_a, gauge_item::range_b}) {
        gauge_.set_current_item(item);
        // A moved low pointer sets each range's lower bound and keeps its upper; a moved high
        // pointer does the reverse.
        gauge_.set_item_bounds(low_moved ? value : gauge_.item_lower(), low_moved ? gauge_.item_upper() : value);
    }
}

// The pointer becomes the current item, as a drag leaves it.
double Bargraph::pointer_value(int pointer_item) {
    gauge_.set_current_item(pointer_item);
    return gauge_.item_value();
}

}  // namespace evalapp::visual
