#pragma once
// The TMX7410 register model: a 256-register space with the chip's identification, limits,
// status and fan drive, and a small thermal model behind the two measured temperatures.
//
// Bus protocol: after the address with the write bit, the first byte sets the register
// pointer and every further byte is written to that register (the pointer does not move).
// A read returns the register at the pointer, as often as the master asks.
//
// Temperatures are whole degrees C in signed 8-bit two's complement. While the
// configuration's START bit is set, every register access first runs a conversion: the
// measured registers take the model's temperatures (rounded, clamped to -128..127), the
// interrupt status latches limit violations and the alert status follows the trip points.
// With START clear the measured registers keep their last values. Time passes only when
// a register is accessed: there is no thread.

#include <array>
#include <vector>
#include <cstdint>

#include "sim/byte_device.h"
#include "sim/clock.h"
#include "sim/shared_state.h"
#include "sim/thermal_model.h"
#include "tmx7410/register_table.h"

namespace sim {

namespace tmx7410 {
using namespace ::tmx7410::reg;  // the chip's registers and bits, written once for the system

inline constexpr uint8_t kDefaultAddress = 0x5C;  // 8-bit form (7-bit 0x2E)
inline constexpr uint8_t kDefaultRevision = ::tmx7410::known_register(kRevision).power_up;
}  // namespace tmx7410

class Tmx7410 : public ByteDevice, public PersistentDevice {
public:
    Tmx7410(uint8_t address, uint8_t revision, const Clock& clock);

    // Register access as the bus sees it: read-only registers ignore writes.
    uint8_t read_register(uint8_t reg);
    void write_register(uint8_t reg, uint8_t value);

    // Back doors for tests and the demo; they bypass the bus and the access rules.
    uint8_t peek(uint8_t reg) const { return regs_[reg]; }
    void poke(uint8_t reg, uint8_t value) { regs_[reg] = value; }
    void set_revision(uint8_t revision) { regs_[tmx7410::kRevision] = revision; }
    // Pins a channel's true temperature (degrees C) until release_temperature; its measured
    // register shows it at once, whether or not monitoring runs.
    void force_temperature(Channel channel, double celsius);
    void release_temperature(Channel channel);
    double true_temperature(Channel channel);
    // Stretches in which the chip answers nothing: no acknowledge, no data, on either bus.
    void add_silence(Stretch stretch) { silences_.push_back(stretch); }
    bool silent() const;

    // ByteDevice
    uint8_t address() const override { return address_; }
    bool on_start(bool read) override;
    bool on_write(uint8_t byte) override;
    uint8_t on_read() override;
    void on_stop() override;

    // PersistentDevice: the registers and the thermal model. The address pointer, the
    // silences and the protocol state are this process's link to the chip, not the chip's.
    Kind state_kind() const override { return Kind::chip; }
    std::size_t state_size() const override { return 256 + ThermalModel::kStateSize; }
    void save_state(std::span<uint8_t> out) const override;
    bool state_valid(std::span<const uint8_t> in) const override;
    void load_state(std::span<const uint8_t> in) override;

private:
    void catch_up();
    void convert();

    std::array<uint8_t, 256> regs_{};
    uint8_t revision_;
    uint8_t address_;
    const Clock& clock_;
    ThermalModel thermal_;
    uint8_t pointer_ = 0;
    bool expect_pointer_ = true;
    std::vector<Stretch> silences_;
};

}  // namespace sim
