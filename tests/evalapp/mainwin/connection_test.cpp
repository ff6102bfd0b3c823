// The Main tab's line naming the device in use, for each medium and polarity, and for what
// the library could not report.

#include <gtest/gtest.h>

#include "mainwin/connection_text.h"

namespace evalapp::test {
namespace {

using mainwin::Connection;
using Medium = mainwin::Connection::Medium;

TEST(ConnectionText, NamesChipAddressMediumPortAndPolarity) {
    struct Row {
        Connection connection;
        const char* text;
    };
    const Row rows[] = {
        {{Medium::printer_port, 0x2E, 0x378, true, std::nullopt, {}}, "TMX7410 at 2Eh on printer port 378h, inverted"},
        {{Medium::printer_port, 0x2E, 0x378, false, std::nullopt, {}}, "TMX7410 at 2Eh on printer port 378h, non-inverted"},
        {{Medium::printer_port, 0x2E, 0xE800, false, std::nullopt, {}},
         "TMX7410 at 2Eh on printer port E800h, non-inverted"},
        {{Medium::printer_port, 0x2E, 0x278, std::nullopt, std::nullopt, {}}, "TMX7410 at 2Eh on printer port 278h"},
        {{Medium::host_smbus, 0x2E, 0, std::nullopt, 0xB00, {}}, "TMX7410 at 2Eh on the on-board SMBus at B00h"},
        {{Medium::host_smbus, 0x08, 0, std::nullopt, 0xF040, {}}, "TMX7410 at 8h on the on-board SMBus at F040h"},
        {{Medium::host_smbus, 0x2E, 0, std::nullopt, std::nullopt, {}}, "TMX7410 at 2Eh on the on-board SMBus"},
        {{Medium::i2c_adapter, 0x2E, 0, std::nullopt, std::nullopt, "i2c-7, CH341 USB-I2C"},
         "TMX7410 at 2Eh on i2c-7, CH341 USB-I2C"},
        {{}, "No TMX7410 chosen yet"},
    };
    for (const Row& row : rows) EXPECT_EQ(mainwin::connection_text(row.connection).toStdString(), row.text);
}

}  // namespace
}  // namespace evalapp::test
