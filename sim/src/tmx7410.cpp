#include "sim/tmx7410.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace sim {
namespace {

using namespace tmx7410;

enum class Access : uint8_t { none, read_only, read_write, interrupt_status };

struct RegisterSpec {
    uint8_t reg;
    Access access;
    uint8_t reset;
};

// The registers the chip implements and their power-on values. Limits sit so that a board
// at room temperature raises nothing; every other address reads 0x00 and ignores writes.
// The measured registers start with a first conversion, the revision from the constructor.
constexpr RegisterSpec kRegisterMap[] = {
    {kLocalTrip, Access::read_write, 100},  // 100 C, from the default trip point
    {kRemoteTrip, Access::read_write, 85},  // 85 C
    {kLegacyControl, Access::read_write, 0x00},
    {kDefaultLocalTrip, Access::read_only, 100},  // 100 C
    {kDefaultRemoteTrip, Access::read_only, 85},  // 85 C
    {kAnalogOutput, Access::read_write, 0x00},    // fan off
    {kExternalTemp2, Access::read_only, 0x00},    // no second diode fitted
    {kExternalTemp, Access::read_only, 0x00},
    {kInternalTemp, Access::read_only, 0x00},
    {kExt2High, Access::read_write, 85},      // 85 C
    {kExt2Low, Access::read_write, 0},        // 0 C
    {kExternalHigh, Access::read_write, 85},  // 85 C
    {kExternalLow, Access::read_write, 0},    // 0 C
    {kInternalHigh, Access::read_write, 70},  // 70 C
    {kInternalLow, Access::read_write, 0},    // 0 C
    {kCompanyId, Access::read_only, kCompanyIdValue},
    {kRevision, Access::read_only, kDefaultRevision},
    {kConfiguration, Access::read_write, 0x01},  // monitoring stopped
    {kInterruptStatus, Access::interrupt_status, 0x00},
    {kInterruptMask, Access::read_write, 0x00},
    {kRemoteFunction, Access::read_write, 0x00},
    {kAlertStatus, Access::read_only, 0x00},
    {kFanSpeedRamp, Access::read_write, 0x00},
};

constexpr std::array<Access, 256> kAccess = [] {
    std::array<Access, 256> access{};
    for (const RegisterSpec& spec : kRegisterMap) access[spec.reg] = spec.access;
    return access;
}();

// Registers no bus write changes: what they hold from power-up on (the revision aside).
constexpr bool fixed_register(uint8_t reg) {
    return kAccess[reg] == Access::none || reg == kCompanyId || reg == kRevision || reg == kDefaultLocalTrip ||
           reg == kDefaultRemoteTrip || reg == kExternalTemp2;
}

constexpr std::array<uint8_t, 256> kPowerOn = [] {
    std::array<uint8_t, 256> values{};
    for (const RegisterSpec& spec : kRegisterMap) values[spec.reg] = spec.reset;
    return values;
}();

int8_t as_signed(uint8_t byte) {
    return int8_t(byte);
}

uint8_t encode_temperature(double celsius) {
    return uint8_t(int8_t(std::clamp(std::lround(celsius), -128L, 127L)));
}

uint8_t measured_register(Channel channel) {
    return channel == Channel::internal ? kInternalTemp : kExternalTemp;
}

bool outside(int8_t value, uint8_t high, uint8_t low) {
    return value > as_signed(high) || value < as_signed(low);
}

}  // namespace

Tmx7410::Tmx7410(uint8_t address, uint8_t revision, const Clock& clock)
    : revision_(revision), address_(address), clock_(clock), thermal_(clock.now()) {
    for (const RegisterSpec& spec : kRegisterMap) regs_[spec.reg] = spec.reset;
    regs_[kRevision] = revision;
    regs_[kInternalTemp] = encode_temperature(thermal_.temperature(Channel::internal));
    regs_[kExternalTemp] = encode_temperature(thermal_.temperature(Channel::external));
}

uint8_t Tmx7410::read_register(uint8_t reg) {
    const SharedAccess access(sync_, *this);
    catch_up();
    return regs_[reg];
}

void Tmx7410::write_register(uint8_t reg, uint8_t value) {
    const SharedAccess access(sync_, *this);
    catch_up();
    switch (kAccess[reg]) {
    case Access::read_write:
        regs_[reg] = value;
        break;
    case Access::interrupt_status: {
        const uint8_t kept = regs_[reg] & kStickyStatusBits & ~value;
        regs_[reg] = uint8_t(kept | (value & ~kStickyStatusBits));
        break;
    }
    default:
        break;
    }
}

void Tmx7410::catch_up() {
    thermal_.advance_to(clock_.now(), regs_[kAnalogOutput]);
    if (regs_[kConfiguration] & kStartBit) convert();
}

void Tmx7410::convert() {
    const uint8_t internal = encode_temperature(thermal_.temperature(Channel::internal));
    const uint8_t external = encode_temperature(thermal_.temperature(Channel::external));
    regs_[kInternalTemp] = internal;
    regs_[kExternalTemp] = external;
    if (outside(as_signed(internal), regs_[kInternalHigh], regs_[kInternalLow]))
        regs_[kInterruptStatus] |= kInternalError;
    if (outside(as_signed(external), regs_[kExternalHigh], regs_[kExternalLow]))
        regs_[kInterruptStatus] |= kExternalError;
    const bool hot = as_signed(internal) > as_signed(regs_[kLocalTrip]) ||
                     as_signed(external) > as_signed(regs_[kRemoteTrip]);
    regs_[kAlertStatus] = hot ? kThermAlert : 0x00;
}

void Tmx7410::force_temperature(Channel channel, double celsius) {
    const SharedAccess access(sync_, *this);
    thermal_.advance_to(clock_.now(), regs_[kAnalogOutput]);
    thermal_.force(channel, celsius);
    regs_[measured_register(channel)] = encode_temperature(celsius);
}

void Tmx7410::release_temperature(Channel channel) {
    const SharedAccess access(sync_, *this);
    thermal_.advance_to(clock_.now(), regs_[kAnalogOutput]);
    thermal_.release(channel);
}

double Tmx7410::true_temperature(Channel channel) {
    const SharedAccess access(sync_, *this);
    thermal_.advance_to(clock_.now(), regs_[kAnalogOutput]);
    return thermal_.temperature(channel);
}

void Tmx7410::save_state(std::span<uint8_t> out) const {
    StateWriter writer(out);
    writer.put_bytes(regs_);
    thermal_.write_to(writer);
}

// Registers no bus write can change hold what the chip was made with; anything else there
// did not come from a chip.
bool Tmx7410::state_valid(std::span<const uint8_t> in) const {
    if (in.size() != state_size()) return false;
    for (unsigned reg = 0; reg < 256; ++reg) {
        const uint8_t made = reg == kRevision ? revision_ : kPowerOn[reg];
        if (fixed_register(uint8_t(reg)) && in[reg] != made) return false;
    }
    return ThermalModel::valid_state(StateReader(in.subspan(256)));
}

void Tmx7410::load_state(std::span<const uint8_t> in) {
    StateReader reader(in);
    const auto registers = reader.get_bytes(256);
    std::copy(registers.begin(), registers.end(), regs_.begin());
    thermal_.read_from(reader);
}

bool Tmx7410::silent() const {
    const double now = clock_.since_start();
    return std::any_of(silences_.begin(), silences_.end(), [&](const Stretch& s) { return s.contains(now); });
}

// A silent chip does not acknowledge its address, so the slave never drives SDA for it.
bool Tmx7410::on_start(bool read) {
    if (silent()) return false;
    if (!read) expect_pointer_ = true;
    return true;
}

bool Tmx7410::on_write(uint8_t byte) {
    if (expect_pointer_) {
        pointer_ = byte;
        expect_pointer_ = false;
    } else {
        write_register(pointer_, byte);
    }
    return true;
}

uint8_t Tmx7410::on_read() {
    return read_register(pointer_);
}

void Tmx7410::on_stop() {
    expect_pointer_ = true;
}

}  // namespace sim
