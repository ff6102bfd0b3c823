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

// Far outside anything the model reaches: a state beyond it was not written by a model.
constexpr double kPlausibleCelsius = 1000.0;

bool plausible(double celsius) {
    return std::isfinite(celsius) && std::fabs(celsius) <= kPlausibleCelsius;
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

void ThermalModel::write_to(StateWriter& out) const {
    out.put(time_);
    for (const double t : temps_) out.put(t);
    for (const auto& pin : forced_) {
        out.put(uint8_t(pin.has_value()));
        out.put(pin.value_or(0.0));
    }
}

bool ThermalModel::valid_state(StateReader in) {
    if (!std::isfinite(in.get<double>())) return false;
    for (int i = 0; i < 2; ++i)
        if (!plausible(in.get<double>())) return false;
    for (int i = 0; i < 2; ++i) {
        const auto pinned = in.get<uint8_t>();
        const auto celsius = in.get<double>();
        if (pinned > 1 || !plausible(celsius)) return false;
    }
    return true;
}

void ThermalModel::read_from(StateReader& in) {
    time_ = in.get<double>();
    for (double& t : temps_) t = in.get<double>();
    for (auto& pin : forced_) {
        const bool pinned = in.get<uint8_t>() != 0;
        const double celsius = in.get<double>();
        pin = pinned ? std::optional<double>(celsius) : std::nullopt;
    }
}

}  // namespace sim
