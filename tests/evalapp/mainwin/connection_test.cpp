// The Main tab's line naming the device in use, for each medium and polarity, and for what
// the library could not report.

#include <gtest/gtest.h>

#include "mainwin/connection_text.h"

namespace evalapp::test {
namespace {

using chip::LinkDescription;
using chip::Medium;

TEST(ConnectionText, NamesChipAddressMediumPortAndPolarity) {
    // Adapter 7 is named CH341 and is a USB adapter, which gives "i2c-7, CH341 USB-I2C" in the
    // last link row.
    const chip::Adapter ch341{.number = 7, .name = "CH341", .kind = chip::Adapter::Kind::usb};
    struct Row {
        std::optional<LinkDescription> where;
        const char* text;
    };
    // Addresses print in uppercase hex with an "h" and no leading zeros, so 0x08 gives "8h". A
    // missing polarity or base drops that part of the text.
    const Row rows[] = {
        {LinkDescription{Medium::printer_port, 0x2E, 0x378, true}, "TMX7410 at 2Eh on printer port 378h, inverted"},
        {LinkDescription{Medium::printer_port, 0x2E, 0x378, false}, "TMX7410 at 2Eh on printer port 378h, non-inverted"},
        {LinkDescription{Medium::printer_port, 0x2E, 0xE800, false}, "TMX7410 at 2Eh on printer port E800h, non-inverted"},
        {LinkDescription{Medium::printer_port, 0x2E, 0x278, std::nullopt}, "TMX7410 at 2Eh on printer port 278h"},
        {LinkDescription{Medium::host_smbus, 0x2E, 0, std::nullopt, 0xB00}, "TMX7410 at 2Eh on the on-board SMBus at B00h"},
        {LinkDescription{Medium::host_smbus, 0x08, 0, std::nullopt, 0xF040}, "TMX7410 at 8h on the on-board SMBus at F040h"},
        {LinkDescription{Medium::host_smbus, 0x2E, 0, std::nullopt, std::nullopt}, "TMX7410 at 2Eh on the on-board SMBus"},
        {LinkDescription{Medium::i2c_adapter, 0x2E, 0, std::nullopt, std::nullopt, ch341},
         "TMX7410 at 2Eh on i2c-7, CH341 USB-I2C"},
        {std::nullopt, "No TMX7410 chosen yet"},
    };
    // Each row's optional link goes through connection_text. An empty one gives "No TMX7410 chosen
    // yet".
    for (const Row& row : rows) EXPECT_EQ(mainwin::connection_text(row.where).toStdString(), row.text);
}

}  // namespace
}  // namespace evalapp::test
