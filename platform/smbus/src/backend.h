#pragma once
// One implementation of the host SMBus service: the machine's chipset adapters or the
// virtual host bus. Arguments arrive checked; failures throw ServiceError.

#include <cstdint>

#include "errors.h"

namespace vela::smbus {

class Backend {
public:
    virtual ~Backend() = default;
    virtual int32_t base_address() = 0;  // the first host controller's, 0 when there is none
    virtual uint8_t read_byte_data(int32_t base, uint8_t device, uint8_t reg) = 0;
    virtual void write_byte_data(int32_t base, uint8_t device, uint8_t reg, uint8_t value) = 0;
};

}  // namespace vela::smbus
