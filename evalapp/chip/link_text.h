#pragma once
// Where a chip is, as the user reads it: "TMX7410 at 2Eh on printer port 378h",
// "TMX7410 at 2Eh on the on-board SMBus" or "TMX7410 at 2Eh on i2c-7, CH341 USB-I2C". The
// address is the 7-bit one whatever the medium.

#include <QString>

#include "chip/chip.h"

namespace evalapp::chip {

QString link_text(const Link& link);

}  // namespace evalapp::chip
