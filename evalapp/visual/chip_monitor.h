#pragma once
// What the display knows of the chip beyond its temperatures, learnt only from what the chip
// sent or acknowledged: each channel's limits, the fan drive and START, from every access the
// program makes; and the events they and the ticks make, into an EventLog. No Qt here.

#include <array>
#include <chrono>
#include <optional>
#include <string>

#include "chip/chip.h"
#include "visual/channels.h"
#include "visual/event_log.h"
#include "visual/sample_store.h"

namespace evalapp::visual {

struct LimitPair {
    std::optional<int> low;  // °C; unknown until read or written
    std::optional<int> high;
};

class ChipMonitor {
public:
    using Clock = ChartEvent::Clock;

    explicit ChipMonitor(EventLog& log) : log_(log) {}

    // An access the chip took. Writes of limits, fan drive, Configuration and Interrupt
    // Status become events (none while quiet()). Returns the channel whose known limits it
    // changed, if any.
    std::optional<int> access(const chip::RegisterAccess& access, Clock::time_point now = Clock::now());
    // A tick the chip answered: each Interrupt Status bit that rose since the last such tick is
    // an alarm.
    void tick(const Tick& tick, Clock::time_point now = Clock::now());
    void link_lost(const std::string& reason, Clock::time_point now = Clock::now());
    void link_restored(Clock::time_point now = Clock::now());
    // Easy Setup is one event, whatever it writes: the writes are quiet until it ends.
    void easy_setup_started() { quiet_ = true; }
    void easy_setup_done(Clock::time_point now = Clock::now());
    void easy_setup_failed() { quiet_ = false; }

    const LimitPair& limits(int channel) const { return limits_.at(std::size_t(channel)); }
    bool limits_known(int channel) const { return limits(channel).low && limits(channel).high; }
    // "Internal 0 to 90 °C, External 0 to 90 °C" for the channels whose limits are known.
    std::string limits_text() const;
    std::optional<uint8_t> fan_drive() const { return fan_drive_; }
    std::optional<uint8_t> last_status() const { return last_status_; }
    bool quiet() const { return quiet_; }

private:
    // Whether the channel's known limit changed.
    bool limit_access(const chip::RegisterAccess& access, int channel, bool high, Clock::time_point now);
    void alarm(int bit, const Tick& tick, Clock::time_point now);

    EventLog& log_;
    std::array<LimitPair, kChannelCount> limits_{};
    std::optional<uint8_t> fan_drive_;
    std::optional<uint8_t> configuration_;
    std::optional<uint8_t> last_status_;  // of the last tick answered
    bool quiet_ = false;
};

}  // namespace evalapp::visual
