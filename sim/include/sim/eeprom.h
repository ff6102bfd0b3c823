#pragma once
// A 24C64-style serial EEPROM: 8 KiB behind two address bytes, 32-byte pages, 0xFF when new.
//
// Write: [address][high][low][data...]; the data go to consecutive addresses that wrap
// within the 32-byte page. [address][high][low] alone just sets the address pointer.
// Read: [address|1][data...] from the pointer on, wrapping at the end of memory; a random
// read is a pointer-setting write followed (after a stop or a repeated start) by a read.
// The top three bits of the high byte are ignored.
// Write cycle: the stop that ends a write of data bytes starts the internal write, and for
// kWriteCycle seconds of the board's clock the device acknowledges no address, for reading or
// writing, as such memories do (a master polls with its address until it is acknowledged).
// The bytes are in memory at once; only the device's silence shows the cycle.

#include <array>
#include <cstddef>
#include <cstdint>

#include "sim/byte_device.h"
#include "sim/clock.h"
#include "sim/shared_state.h"

namespace sim {

class SerialEeprom : public ByteDevice, public PersistentDevice {
public:
    static constexpr std::size_t kSize = 8192;
    static constexpr std::size_t kPageSize = 32;
    static constexpr uint8_t kDefaultAddress = 0xA0;
    static constexpr double kWriteCycle = 0.005;  // seconds (tWR)

    SerialEeprom(uint8_t address, const Clock& clock);

    // Back doors for tests; addresses wrap at the end of memory.
    uint8_t peek(uint16_t address) const { return memory_[address % kSize]; }
    void poke(uint16_t address, uint8_t value) { memory_[address % kSize] = value; }
    uint16_t pointer() const { return pointer_; }
    bool writing() const;  // in its write cycle

    // ByteDevice
    uint8_t address() const override { return address_; }
    bool on_start(bool read) override;
    bool on_write(uint8_t byte) override;
    uint8_t on_read() override;
    void on_stop() override;

    // PersistentDevice: the memory. The pointer and the write cycle are this process's view.
    Kind state_kind() const override { return Kind::memory; }
    std::size_t state_size() const override { return kSize; }
    void save_state(std::span<uint8_t> out) const override;
    bool state_valid(std::span<const uint8_t> in) const override { return in.size() == kSize; }
    void load_state(std::span<const uint8_t> in) override;

private:
    enum class Phase : uint8_t { high, low, data };

    std::array<uint8_t, kSize> memory_;
    uint8_t address_;
    uint16_t pointer_ = 0;
    uint8_t high_ = 0;
    Phase phase_ = Phase::high;
    bool wrote_ = false;  // data bytes in the current transaction
    const Clock& clock_;
    double cycle_end_;
};

}  // namespace sim
