#pragma once
// An I2C adapter of the machine that is not the chipset's SMBus: a USB-I2C bridge or another
// bus the kernel lists as /dev/i2c-N.

#include <string>

#include "sim/host_bus.h"

namespace sim {

class I2cAdapter : public ByteDataBus {
public:
    enum class Kind { usb, other };
    I2cAdapter(int number, std::string name, Kind kind, Chips chips, BusTime time);
    int number() const { return number_; }
    const std::string& name() const { return name_; }
    Kind kind() const { return kind_; }

private:
    int number_;
    std::string name_;
    Kind kind_;
};

}  // namespace sim
