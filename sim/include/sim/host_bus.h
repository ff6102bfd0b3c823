#pragma once
// Buses driven by a controller rather than bit by bit: byte-data transactions by 7-bit
// address. The PC's own SMBus is one, named by its controller's base address; an I2C
// adapter (a USB-I2C bridge, say) is another, named by its kernel number (i2c_adapter.h).

#include <cstdint>
#include <memory>
#include <optional>

namespace sim {

class Tmx7410;

class ByteDataBus {
public:
    explicit ByteDataBus(std::unique_ptr<Tmx7410> chip);
    virtual ~ByteDataBus();
    Tmx7410* chip() { return chip_.get(); }
    // nullopt: no device answered at that address.
    std::optional<uint8_t> read_byte_data(uint8_t address7, uint8_t reg);
    bool write_byte_data(uint8_t address7, uint8_t reg, uint8_t value);

private:
    std::unique_ptr<Tmx7410> chip_;
};

class HostBus : public ByteDataBus {
public:
    HostBus(int32_t base_address, std::unique_ptr<Tmx7410> chip);
    int32_t base_address() const { return base_; }

private:
    int32_t base_;
};

}  // namespace sim
