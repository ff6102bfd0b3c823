#pragma once
// Buses driven by a controller rather than bit by bit: byte-data transactions by 7-bit
// address. The PC's own SMBus is one, named by its controller's base address; an I2C
// adapter (a USB-I2C bridge, say) is another, named by its kernel number (i2c_adapter.h).
// Each transaction takes the bus's time, whether a device answers or not.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "sim/bus_time.h"

namespace sim {

class Tmx7410;

class ByteDataBus {
public:
    using Chips = std::vector<std::unique_ptr<Tmx7410>>;
    ByteDataBus(Chips chips, BusTime time);
    virtual ~ByteDataBus();
    Tmx7410* chip() { return chips_.empty() ? nullptr : chips_.front().get(); }  // the first, or null
    Tmx7410* chip_at(uint8_t address7);  // null: none there
    std::vector<Tmx7410*> chips();
    const BusTime& time() const { return time_; }
    // nullopt: no device answered at that address.
    std::optional<uint8_t> read_byte_data(uint8_t address7, uint8_t reg);
    bool write_byte_data(uint8_t address7, uint8_t reg, uint8_t value);
    uint64_t transactions() const { return transactions_; }  // answered or not, since it was built

private:
    Tmx7410* answering(uint8_t address7);

    Chips chips_;
    BusTime time_;
    uint64_t transactions_ = 0;
};

class HostBus : public ByteDataBus {
public:
    HostBus(int32_t base_address, Chips chips, BusTime time);
    int32_t base_address() const { return base_; }

private:
    int32_t base_;
};

}  // namespace sim
