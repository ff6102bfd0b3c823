#pragma once
// The line on the Main tab that says which device the program talks to:
//   "TMX7410 at 2Eh on printer port 378h, inverted"
//   "TMX7410 at 2Eh on printer port 378h, non-inverted"
//   "TMX7410 at 2Eh on the on-board SMBus at B00h"
//   "TMX7410 at 2Eh on i2c-7, CH341 USB-I2C"
// The address is always the 7-bit one, whatever form the medium takes.

#include <QString>
#include <cstdint>
#include <optional>

namespace evalapp::chip {
class Chip;
}

namespace evalapp::mainwin {

struct Connection {
    enum class Medium { none, printer_port, host_smbus, i2c_adapter };
    Medium medium = Medium::none;
    uint8_t address7 = 0;
    uint16_t port_address = 0;               // printer port
    std::optional<bool> data_inverted;       // printer port, when known
    std::optional<uint16_t> smbus_base;      // host SMBus, as far as the library could say
    QString adapter;                         // I2C adapter: "i2c-7, CH341 USB-I2C"
};

QString connection_text(const Connection& connection);

// The chip's link, with the host SMBus's base as the library says it now.
Connection connection_of(chip::Chip& chip);

}  // namespace evalapp::mainwin
