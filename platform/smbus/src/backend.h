#pragma once
// One implementation of the host SMBus service: the machine's i2c adapters or the virtual
// machine's buses. Arguments arrive checked; failures throw ServiceError.
//
// Two ways to a device: the chipset's host controller by its base address, and any adapter
// by its kernel number (N of /dev/i2c-N).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "errors.h"
#include "sysfs_adapters.h"

namespace vela::smbus {

struct AdapterListing {
    int number = 0;
    std::string name;
    AdapterKind kind = AdapterKind::other;
    std::optional<uint32_t> functionality;  // I2C_FUNCS; unknown when the device cannot be opened
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual int32_t base_address() = 0;  // the first host controller's, 0 when there is none
    virtual uint8_t read_byte_data(int32_t base, uint8_t device, uint8_t reg) = 0;
    virtual void write_byte_data(int32_t base, uint8_t device, uint8_t reg, uint8_t value) = 0;

    virtual std::vector<AdapterListing> adapters() = 0;  // by kernel number, listed anew
    virtual uint8_t read_on_adapter(int number, uint8_t device, uint8_t reg) = 0;
    virtual void write_on_adapter(int number, uint8_t device, uint8_t reg, uint8_t value) = 0;
};

}  // namespace vela::smbus
