/*
 * Turns register accesses and answered ticks into known chip state and EventLog entries. access
 * checks each channel's limit registers first, then the fan drive, Configuration and Interrupt
 * Status. Reads and writes alike update the stored state, but only changed writes outside quiet
 * mode are logged. tick compares Interrupt Status with the last answered tick and raises one alarm
 * per newly set bit. Easy Setup brackets its writes with easy_setup_started and easy_setup_done,
 * which logs one summary instead.
 */
#include "visual/chip_monitor.h"

#include <cmath>
#include <cstdio>

#include "chip/register_map.h"

namespace evalapp::visual {

namespace {

namespace reg = chip::reg;
using chip::decode_temperature;

const char* channel_name(int channel) { return channel == kInternal ? "Internal" : "External"; }

std::string hex_byte(uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

std::string degrees(int celsius) { return std::to_string(celsius) + " \u00B0C"; }

}  // namespace

std::optional<int> ChipMonitor::access(const chip::RegisterAccess& a, Clock::time_point now) {
    for (int channel = 0; channel < kChannelCount; ++channel) {
        const chip::ChannelRegisters& r = chip::channel_registers(channel);
        if (a.reg == r.low_limit || a.reg == r.high_limit) {
            // A limit register is handled here alone: the result says whether the known limit
            // changed, and no other register test applies.
            if (limit_access(a, channel, a.reg == r.high_limit, now)) return channel;
            return std::nullopt;
        }
    }
    if (a.reg == reg::kAnalogOutput) {
        const bool changed = fan_drive_ != a.value;
        fan_drive_ = a.value;
        // The fan drive goes through add_change so that a run of writes to the register merges
        // into one event; the percent is of 255, so 128 shows as 50 %.
        if (a.write && changed && !quiet_)
            log_.add_change({now, EventKind::fan_changed,
                             "Fan drive set to " + std::to_string(a.value) + " (" +
                                 std::to_string(std::lround(a.value * 100.0 / 255.0)) + " %)",
                             -1, std::nullopt, std::nullopt, a.reg});
    } else if (a.reg == reg::kConfiguration) {
        const bool was_started = configuration_ && (*configuration_ & reg::kStartBit);
        const bool started = a.value & reg::kStartBit;
        // The first Configuration value seen counts as a change; after that, only a flip of START
        // does.
        const bool changed = !configuration_ || was_started != started;
        configuration_ = a.value;
        if (a.write && changed && !quiet_)
            log_.add({now, EventKind::start_changed,
                      std::string(started ? "START set: the chip converts" : "START cleared: the chip stops"),
                      -1, std::nullopt, std::nullopt, a.reg});
    } else if (a.reg == reg::kInterruptStatus && a.write && !quiet_) {
        log_.add({now, EventKind::status_cleared, "Interrupt Status bits " + hex_byte(a.value) + " cleared (written 1)",
                  -1, std::nullopt, std::nullopt, a.reg});
    }
    return std::nullopt;
}

bool ChipMonitor::limit_access(const chip::RegisterAccess& a, int channel, bool high, Clock::time_point now) {
    std::optional<int>& known = high ? limits_[std::size_t(channel)].high : limits_[std::size_t(channel)].low;
    const int celsius = decode_temperature(a.value);
    const bool changed = known != celsius;
    known = celsius;
    // Reads, unchanged writes and quiet writes still update the known value and report a change,
    // so the caller learns of it even when nothing is logged.
    if (!a.write || !changed || quiet_) return changed;
    log_.add_change({now, EventKind::limit_changed,
                     std::string(channel_name(channel)) + (high ? " high" : " low") + " limit set to " + degrees(celsius),
                     channel, std::nullopt, celsius, a.reg});
    return true;
}

void ChipMonitor::tick(const Tick& tick, Clock::time_point now) {
    if (!tick.answered) return;
    // Only bits that are 1 now and were 0 at the last tick raise an alarm: last 0x01 and now 0x03
    // give 0x02, which is bit 1. A bit that stays set alarms once; before any answered tick, every
    // set bit counts as risen.
    const uint8_t rose = uint8_t(tick.interrupt_status & ~last_status_.value_or(0));
    last_status_ = tick.interrupt_status;
    for (int bit = 0; bit < 8; ++bit)
        if (rose & (1u << bit)) alarm(bit, tick, now);
}

// A channel's error bit says its temperature left its limits; which one, the tick tells when
// the limits are known. Other bits are named by their number.
void ChipMonitor::alarm(int bit, const Tick& tick, Clock::time_point now) {
    for (int channel = 0; channel < kChannelCount; ++channel) {
        // The bit belongs to the channel whose lamp bit it equals; a bit that matches none falls
        // through to the generic alarm after the loop.
        if ((1u << bit) != chip::channel_registers(channel).lamp_bit) continue;
        const int celsius = tick.celsius[std::size_t(channel)];
        const LimitPair& l = limits(channel);
        std::string what = std::string(channel_name(channel)) + " " + degrees(celsius);
        std::optional<int> limit;
        // High is tested before low. When neither is exceeded, for instance when the limits are
        // unknown or the temperature is back inside them, the text says the status is latched.
        if (l.high && celsius > *l.high) {
            limit = l.high;
            what += " above its high limit " + degrees(*l.high);
        } else if (l.low && celsius < *l.low) {
            limit = l.low;
            what += " below its low limit " + degrees(*l.low);
        } else {
            what += ": outside its limits (status latched)";
        }
        log_.add({now, EventKind::alarm, what, channel, celsius, limit, std::nullopt});
        return;
    }
    log_.add({now, EventKind::alarm, "Interrupt Status bit " + std::to_string(bit) + " set", -1, std::nullopt,
              std::nullopt, std::nullopt});
}

void ChipMonitor::link_lost(const std::string& reason, Clock::time_point now) {
    log_.add({now, EventKind::link_lost, "No answer: " + reason, -1, std::nullopt, std::nullopt, std::nullopt});
}

void ChipMonitor::link_restored(Clock::time_point now) {
    log_.add({now, EventKind::link_restored, "Answering again", -1, std::nullopt, std::nullopt, std::nullopt});
}

std::string ChipMonitor::limits_text() const {
    std::string text;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        const LimitPair& l = limits(channel);
        // A channel with either limit unknown is left out, so the text can be empty.
        if (!l.low || !l.high) continue;
        if (!text.empty()) text += ", ";
        text += std::string(channel_name(channel)) + " " + std::to_string(*l.low) + " to " + degrees(*l.high);
    }
    return text;
}

void ChipMonitor::easy_setup_done(Clock::time_point now) {
    quiet_ = false;
    std::string text = "Chip started; limits " + limits_text();
    // The fan drive is added only once some access has reported it.
    if (fan_drive_) text += "; fan drive " + std::to_string(*fan_drive_);
    log_.add({now, EventKind::easy_setup, text + "; every interrupt unmasked", -1, std::nullopt, std::nullopt,
              std::nullopt});
}

}  // namespace evalapp::visual
