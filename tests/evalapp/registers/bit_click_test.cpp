// Clicking single bit digits: what goes on the bus for each rule, and what the digits show after.

#include <QTest>

#include "panel_fixture.h"

namespace evalapp::test {
namespace {

// Index passed to click_label, the register, the value poked into it before the click, the digit
// clicked, and the writes expected on the bus; an empty list means the click writes nothing.
struct BitClick {
    const char* what;
    int label;
    uint8_t reg;
    uint8_t before;
    int bit;
    std::vector<RegisterWrite> writes;
};

// For register 41h, a click writes 1 only to the clicked set status bit, or the flags: before
// 0x23, clicking bit 2 writes 0x06, bit 1 as read plus bit 2, while status bits 0 and 5 go as 0.
const BitClick kBitClicks[] = {
    {"status bit set: written back alone to clear it", 4, 0x41, 0x21, 0, {{0x41, 0x01}}},
    {"other status bit set", 4, 0x41, 0x21, 5, {{0x41, 0x20}}},
    {"flag 1 clear: set", 4, 0x41, 0x21, 1, {{0x41, 0x02}}},
    {"flag 2 clear: set, flag 1 kept as read", 4, 0x41, 0x23, 2, {{0x41, 0x06}}},
    {"flag 1 set: cleared, flag 2 kept as read", 4, 0x41, 0x27, 1, {{0x41, 0x04}}},
    {"status bit clear: cannot be set", 4, 0x41, 0x21, 3, {}},
    {"status bit 4 set: with the flags as read", 4, 0x41, 0x16, 4, {{0x41, 0x16}}},
    {"mask bit clear: set", 5, 0x43, 0x00, 7, {{0x43, 0x80}}},
    {"mask bit set: cleared", 5, 0x43, 0xFF, 0, {{0x43, 0xFE}}},
    {"configuration bit clear: set", 3, 0x40, 0x01, 6, {{0x40, 0x41}}},
    {"limit bit set: cleared", 19, 0x39, 0x46, 2, {{0x39, 0x42}}},
    {"read-only revision", 2, 0x3F, 0x20, 5, {}},
    {"read-only alert status", 6, 0x4C, 0x01, 0, {}},
};

using BitClickTest = PanelTest;

TEST_F(BitClickTest, DigitsWriteByTheRulesAndShowTheValueReadBack) {
    for (const BitClick& c : kBitClicks) {
        SCOPED_TRACE(c.what);
        board_chip().poke(c.reg, c.before);
        click_label(c.label);
        ASSERT_EQ(digits(), bits_of(c.before));
        EXPECT_EQ(writes_during([&] { click_digit(c.bit); }), c.writes);
        // The digits and Label7 must match the chip after the click, not the value before it;
        // Label7 shows hex in upper case without padding.
        EXPECT_EQ(digits(), bits_of(board_chip().peek(c.reg)));
        EXPECT_EQ(text_of("Label7").text(), QString::number(board_chip().peek(c.reg), 16).toUpper());
    }
}

// The chip's latched status bits clear when written with 1: a click clears just that one.
TEST_F(BitClickTest, ClickingALatchedStatusBitClearsOnlyThatBit) {
    board_chip().poke(0x41, 0x21);
    click_label(4);
    click_digit(0);
    EXPECT_EQ(board_chip().peek(0x41), 0x20);
    // The leftmost digit is bit 7: 0x20 shows as 00100000.
    EXPECT_EQ(digits(), "00100000");
    click_digit(5);
    EXPECT_EQ(board_chip().peek(0x41), 0x00);
}

}  // namespace
}  // namespace evalapp::test
