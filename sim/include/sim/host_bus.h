#pragma once
// The PC's own SMBus as the host controller drives it: byte-data transactions by 7-bit address.

#include <cstdint>
#include <memory>
#include <optional>

namespace sim {

class Tmx7410;

class HostBus {
public:
    HostBus(int32_t base_address, std::unique_ptr<Tmx7410> chip);
    ~HostBus();
    int32_t base_address() const { return base_; }
    Tmx7410* chip() { return chip_.get(); }
    // nullopt: no device answered at that address.
    std::optional<uint8_t> read_byte_data(uint8_t address7, uint8_t reg);
    bool write_byte_data(uint8_t address7, uint8_t reg, uint8_t value);

private:
    int32_t base_;
    std::unique_ptr<Tmx7410> chip_;
};

}  // namespace sim
