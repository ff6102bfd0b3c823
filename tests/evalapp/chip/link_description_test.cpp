// Where a chip is, in each audience's words, from one description: the tool's and Python's
// line, the program's title, the short form of charts and banners, detect's line and the chip's
// name as lm-sensors would give it.

#include <gtest/gtest.h>

#include "chip/link_description.h"

namespace evalapp::test {
namespace {

using chip::Link;
using chip::Medium;

// One place a chip can be, with the text each output must give for it. The revision feeds only the
// detect line. host_base is copied over what describe() returns before any text is made, so a row
// can state whether the library reported the SMBus base.
struct Row {
    Link link;
    std::optional<uint16_t> host_base;  // what the library says of the host SMBus
    uint8_t revision;
    const char* plain;
    const char* title;
    const char* short_form;
    const char* detect;
    const char* name;
};

// An adapter of kind usb gets " USB-I2C" after its name in the texts, as in "i2c-7, CH341
// USB-I2C". kTwelfth, of kind other, shows its name alone: "i2c-12, i2c-tiny-usb".
const chip::Adapter kCh341{.number = 7, .name = "CH341", .kind = chip::Adapter::Kind::usb};
const chip::Adapter kTwelfth{.number = 12, .name = "i2c-tiny-usb", .kind = chip::Adapter::Kind::other};

// Printer-port links hold the shifted address 0x5C, yet every text shows 0x2E (0x5C >> 1); SMBus
// and adapter links hold the 7-bit address as printed. Port numbers appear as unsigned hex, and in
// lower case in the chip name.
TEST(LinkDescription, EachAudienceReadsTheSamePlace) {
    // Without a host base, the title drops "at B00h", the detect line prints "0x000" and the chip
    // name reads "smbus-0". The "-" in detect lines stands where a printer port gives its
    // polarity.
    const Row rows[] = {
        {{.medium = Medium::printer_port, .port_address = 0x378, .device_address = 0x5C, .data_inverted = false},
         std::nullopt, 0x20, "printer port 0x378 (normal polarity), address 0x2E",
         "TMX7410 at 2Eh on printer port 378h, non-inverted", "TMX7410 at 2Eh on printer port 378h",
         "parallel 0x378 normal 0x2E 0x20", "tmx7410-parallel-378-2e"},
        {{.medium = Medium::printer_port, .port_address = 0x278, .device_address = 0x5C, .data_inverted = true},
         std::nullopt, 0x31, "printer port 0x278 (inverted polarity), address 0x2E",
         "TMX7410 at 2Eh on printer port 278h, inverted", "TMX7410 at 2Eh on printer port 278h",
         "parallel 0x278 inverted 0x2E 0x31", "tmx7410-parallel-278-2e"},
        // A PCIe card's port, which the 16-bit signed surface carries as a negative number.
        {{.medium = Medium::printer_port, .port_address = int16_t(0xE800), .device_address = 0x5C, .data_inverted = false},
         std::nullopt, 0x20, "printer port 0xE800 (normal polarity), address 0x2E",
         "TMX7410 at 2Eh on printer port E800h, non-inverted", "TMX7410 at 2Eh on printer port E800h",
         "parallel 0xE800 normal 0x2E 0x20", "tmx7410-parallel-e800-2e"},
        {{.medium = Medium::host_smbus, .device_address = 0x2E}, 0xB00, 0x22, "the host SMBus at 0xB00, address 0x2E",
         "TMX7410 at 2Eh on the on-board SMBus at B00h", "TMX7410 at 2Eh on the on-board SMBus",
         "smbus 0xB00 - 0x2E 0x22", "tmx7410-smbus-b00-2e"},
        {{.medium = Medium::host_smbus, .device_address = 0x4C}, std::nullopt, 0x22, "the host SMBus, address 0x4C",
         "TMX7410 at 4Ch on the on-board SMBus", "TMX7410 at 4Ch on the on-board SMBus", "smbus 0x000 - 0x4C 0x22", "tmx7410-smbus-0-4c"},
        {{.medium = Medium::i2c_adapter, .device_address = 0x2E, .adapter = kCh341}, std::nullopt, 0x27,
         "i2c-7, CH341 USB-I2C, address 0x2E", "TMX7410 at 2Eh on i2c-7, CH341 USB-I2C",
         "TMX7410 at 2Eh on i2c-7, CH341 USB-I2C", "i2c 7 - 0x2E 0x27", "tmx7410-i2c-7-2e"},
        {{.medium = Medium::i2c_adapter, .device_address = 0x2F, .adapter = kTwelfth}, std::nullopt, 0x20,
         "i2c-12, i2c-tiny-usb, address 0x2F", "TMX7410 at 2Fh on i2c-12, i2c-tiny-usb",
         "TMX7410 at 2Fh on i2c-12, i2c-tiny-usb", "i2c 12 - 0x2F 0x20", "tmx7410-i2c-12-2f"},
    };
    for (const Row& row : rows) {
        // The description is copied so that host_base can be set per row. describe() alone is not
        // expected to know the SMBus base.
        chip::LinkDescription where = chip::describe(row.link);
        where.host_base = row.host_base;
        EXPECT_EQ(chip::plain_text(where), row.plain);
        EXPECT_EQ(chip::title_text(where).toStdString(), row.title);
        // link_text takes the link, not the description, so the short form never carries the host
        // base. The 0xB00 row's short form therefore ends at "on-board SMBus".
        EXPECT_EQ(chip::link_text(row.link).toStdString(), row.short_form);
        EXPECT_EQ(chip::detect_line(where, row.revision), row.detect);
        EXPECT_EQ(chip::chip_name(where), row.name);
    }
}

}  // namespace
}  // namespace evalapp::test
