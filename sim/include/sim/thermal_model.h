#pragma once
// The temperatures behind the TMX7410's two channels. The die (internal channel) sits a little
// above ambient; the external diode sits on a heat source whose rise the fan takes down, more
// drive giving a cooler channel. The source's load swings slowly so the readings move.
// Each channel follows its target with a first-order lag. Time comes from outside (the
// chip's clock), so the model is deterministic under manual time.

#include <array>
#include <cstdint>
#include <optional>

#include "sim/shared_state.h"

namespace sim {

enum class Channel { internal, external };

namespace thermal {
inline constexpr double kAmbient = 25.0;     // degrees C
inline constexpr double kDieRise = 3.0;      // internal channel above ambient at full load
inline constexpr double kSourceRise = 30.0;  // external channel above ambient, fan off
inline constexpr double kFanCooling = 0.7;   // share of that rise the fan removes at 255
inline constexpr double kLoadSwing = 0.15;   // load varies by +-15 %...
inline constexpr double kLoadPeriod = 90.0;  // ...over this many seconds
inline constexpr double kInternalLag = 5.0;  // time constants, seconds
inline constexpr double kExternalLag = 12.0;
}  // namespace thermal

class ThermalModel {
public:
    // Starts settled at the targets of time `now` with the fan off.
    explicit ThermalModel(double now);

    // Runs the model forward to `now` with the fan at `fan_drive` (0..255) all the while.
    // Time that goes backwards (a clock switched to manual time) moves nothing.
    void advance_to(double now, uint8_t fan_drive);

    double temperature(Channel channel) const { return temps_[index(channel)]; }
    void force(Channel channel, double celsius);
    void release(Channel channel) { forced_[index(channel)].reset(); }

    static double target(Channel channel, double time, uint8_t fan_drive);

    // The model as a board's shared state keeps it: its time, both temperatures and the pins.
    static constexpr std::size_t kStateSize = 8 + 2 * 8 + 2 * (1 + 8);
    void write_to(StateWriter& out) const;
    static bool valid_state(StateReader in);
    void read_from(StateReader& in);

private:
    static std::size_t index(Channel channel) { return channel == Channel::internal ? 0 : 1; }
    void step(double time, double dt, uint8_t fan_drive);

    std::array<double, 2> temps_{};
    std::array<std::optional<double>, 2> forced_;
    double time_;
};

}  // namespace sim
