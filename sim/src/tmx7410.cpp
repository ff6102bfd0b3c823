#include "sim/tmx7410.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace sim {
namespace {

using namespace tmx7410;

using ::tmx7410::Access;

// Every other address reads 0x00 and ignores writes. Limits power up so that a board at room
// temperature raises nothing; the measured registers start with a first conversion, the
// revision from the constructor.
constexpr std::array<const ::tmx7410::Register*, 256> kRegisters = [] {
    std::array<const ::tmx7410::Register*, 256> at{};
    for (const ::tmx7410::Register& r : ::tmx7410::registers()) at[r.address] = &r;
    return at;
}();

// Registers that change only through the chip's own conversions.
constexpr bool converted(uint8_t reg) {
    return reg == kInternalTemp || reg == kExternalTemp || reg == kAlertStatus;
}

// Registers nothing changes: what they hold from power-up on (the revision aside).
constexpr bool fixed_register(uint8_t reg) {
    return !kRegisters[reg] || (kRegisters[reg]->access == Access::read_only && !converted(reg));
}

uint8_t power_on(uint8_t reg) { return kRegisters[reg] ? kRegisters[reg]->power_up : 0x00; }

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
    for (unsigned reg = 0; reg < 256; ++reg) regs_[reg] = power_on(uint8_t(reg));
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
    const ::tmx7410::Register* r = kRegisters[reg];
    if (!r || r->access != Access::read_write) return;
    // Latched bits stay set unless a 1 clears them; the rest read back what was written.
    const uint8_t latched = r->clears_on_one;
    regs_[reg] = uint8_t((regs_[reg] & latched & ~value) | (value & ~latched));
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
        const uint8_t made = reg == kRevision ? revision_ : power_on(uint8_t(reg));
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
