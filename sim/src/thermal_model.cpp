#include "sim/thermal_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sim {
namespace {

// Steps of at most half a second keep the swing of the load visible in the lag; a long gap
// (the demo left alone for hours) is covered in at most this many steps, which stays stable
// because each step is the exact lag toward a constant target.
constexpr double kMaxStep = 0.5;
constexpr int kMaxSteps = 2000;

double load(double time) {
    return 1.0 +
           thermal::kLoadSwing * std::sin(2.0 * std::numbers::pi * time / thermal::kLoadPeriod);
}

double lag_of(Channel channel) {
    return channel == Channel::internal ? thermal::kInternalLag : thermal::kExternalLag;
}

}  // namespace

ThermalModel::ThermalModel(double now) : time_(now) {
    temps_[index(Channel::internal)] = target(Channel::internal, now, 0);
    temps_[index(Channel::external)] = target(Channel::external, now, 0);
}

double ThermalModel::target(Channel channel, double time, uint8_t fan_drive) {
    if (channel == Channel::internal) return thermal::kAmbient + thermal::kDieRise * load(time);
    const double fan = double(fan_drive) / 255.0;
    return thermal::kAmbient +
           thermal::kSourceRise * load(time) * (1.0 - thermal::kFanCooling * fan);
}

void ThermalModel::advance_to(double now, uint8_t fan_drive) {
    const double gap = now - time_;
    if (gap <= 0.0) {
        time_ = now;
        return;
    }
    const int steps = std::clamp(int(std::ceil(gap / kMaxStep)), 1, kMaxSteps);
    const double dt = gap / steps;
    for (int i = 1; i <= steps; ++i) step(time_ + dt * i, dt, fan_drive);
    time_ = now;
}

void ThermalModel::step(double time, double dt, uint8_t fan_drive) {
    for (Channel channel : {Channel::internal, Channel::external}) {
        const std::size_t i = index(channel);
        if (forced_[i]) continue;
        const double goal = target(channel, time, fan_drive);
        temps_[i] = goal + (temps_[i] - goal) * std::exp(-dt / lag_of(channel));
    }
}

void ThermalModel::force(Channel channel, double celsius) {
    forced_[index(channel)] = celsius;
    temps_[index(channel)] = celsius;
}

}  // namespace sim
