#pragma once
// The machine's I2C adapters as the library lists them (its I2CBus class): the chipset's SMBus,
// USB-I2C bridges and others, each by its kernel number.

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "chip/library.h"

namespace evalapp::chip {

struct Adapter {
    enum class Kind : int16_t { chipset = I2CAdapterChipset, usb = I2CAdapterUsb, other = I2CAdapterOther };
    int32_t number = -1;  // N of /dev/i2c-N; -1: none
    std::string name;    // the kernel's
    Kind kind = Kind::other;
    int32_t functionality = -1;  // the kernel's I2C_FUNCS bits; -1 when it could not be asked
};

// Every adapter, listed anew. Throws LinkError when the library cannot list them.
std::vector<Adapter> list_adapters(Library& library);
// Those a chip can sit on besides the chipset's SMBus, which the SMBus medium covers.
std::vector<Adapter> other_adapters(Library& library);

// "i2c-7, CH341 USB-I2C", "i2c-9, SMBus stub driver": which adapter, as the user reads it.
QString adapter_text(int32_t number, const std::string& name, Adapter::Kind kind);

}  // namespace evalapp::chip
