#pragma once
// Where a chip is, described once and worded for each audience; the address is the 7-bit one
// whatever form the medium takes.
//   the tool and Python:  "printer port 0x378 (normal polarity), address 0x2E",
//                         "the host SMBus at 0xB00, address 0x2E", "i2c-7, CH341 USB-I2C, address 0x2E"
//   the program's title:  "TMX7410 at 2Eh on printer port 378h, inverted",
//                         "TMX7410 at 2Eh on the on-board SMBus at B00h", "TMX7410 at 2Eh on i2c-7, CH341 USB-I2C"
//   charts and banners:   "TMX7410 at 2Eh on printer port 378h", without polarity or base
//   detect:               "parallel 0x378 normal 0x2E 0x20", "smbus 0xB00 - 0x2E 0x20", "i2c 7 - 0x2E 0x20"
//   the chip's name:      "tmx7410-parallel-378-2e", "tmx7410-smbus-b00-2e", "tmx7410-i2c-7-2e", as
//                         lm-sensors names a chip (driver, bus, address), by which the tool and
//                         Python name it among several

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "chip/chip.h"

namespace evalapp::chip {

struct LinkDescription {
    Medium medium = Medium::host_smbus;
    uint8_t address7 = 0;
    uint16_t port = 0;                  // printer port: its base
    std::optional<bool> inverted = std::nullopt;        // printer port: the board's polarity, when known
    std::optional<uint16_t> host_base = std::nullopt;  // host SMBus: the controller's base, when the library said it
    Adapter adapter = {};               // I2C adapter: which one
};

// What the link records.
LinkDescription describe(const Link& link);
// And what the library says now: the host SMBus's base.
LinkDescription describe(Chip& chip);

std::string plain_text(const LinkDescription& where);
QString title_text(const LinkDescription& where);
QString link_text(const Link& link);

// detect's fields: the medium ("parallel", "smbus", "i2c"); the port, which is the parallel
// port's base, the host SMBus controller's (0 when unknown) or the adapter's number; the
// polarity ("normal", "inverted"; nothing off the parallel port); and its line, with the
// chip's revision.
std::string_view medium_name(Medium medium);
int32_t detect_port(const LinkDescription& where);
std::optional<std::string_view> polarity_name(const LinkDescription& where);
std::string detect_line(const LinkDescription& where, uint8_t revision);
std::string chip_name(const LinkDescription& where);

}  // namespace evalapp::chip
