// The bargraph on the virtual board: what the gauge shows of the chip, what dragging its
// pointers writes over each medium, and the interrupt lamps.

#include <gmock/gmock.h>

#include <QTest>

#include "bus_log.h"
#include "ui/form_pointer.h"
#include "visual/interrupt_lamp.h"
#include "visual/limits_gauge.h"
#include "visual_fixture.h"

namespace evalapp::test {
namespace {

using visual::gauge_item::high_pointer;
using visual::gauge_item::low_pointer;
using namespace sim::tmx7410;

// Adds nothing to VisualTabTest; each test drives the tab, the chip and the medium through its
// helpers.
class BargraphTest : public VisualTabTest {};

TEST_F(BargraphTest, ShowsTheSelectedTemperatureAsSignedDegrees) {
    struct Case {
        uint8_t byte;
        double bar;
        const char* caption;
    };
    // Bytes are two's complement: 0xE7 is 231 - 256 = -25, 0x80 the lowest value -128 and 0x7F the
    // highest, 127.
    const Case cases[] = {
        {0x19, 25, "25 °C"}, {0xE7, -25, "-25 °C"}, {0x80, -128, "-128 °C"}, {0x00, 0, "0 °C"},
        {0x7F, 127, "127 °C"},
    };
    for (const Case& c : cases) {
        board_chip().poke(kInternalTemp, c.byte);
        // The tab is entered again after each poke so the gauge picks up the new byte.
        enter_tab();
        EXPECT_EQ(tab().limits_gauge().model().bar_value(), c.bar) << int(c.byte);
        EXPECT_EQ(tab().limits_gauge().model().caption(), QString::fromUtf8(c.caption));
    }
}

TEST_F(BargraphTest, EnteringShowsTheInternalLimitsOnPointersAndRanges) {
    board_chip().poke(kInternalLow, 0xF6);   // -10
    board_chip().poke(kInternalHigh, 0x3C);  // 60
    enter_tab();
    const visual::GaugeModel& m = tab().limits_gauge().model();
    EXPECT_EQ(m.value_of(low_pointer), -10);
    EXPECT_EQ(m.value_of(high_pointer), 60);
    // Both ranges span from the low limit to the high one.
    for (int range : {visual::gauge_item::range_a, visual::gauge_item::range_b}) {
        EXPECT_EQ(m.lower_of(range), -10);
        EXPECT_EQ(m.upper_of(range), 60);
    }
}

// Each medium writes a drag through exactly one of the gauge's two signals: the parallel port
// at every step, the host SMBus once at the release.
TEST_F(BargraphTest, DraggingTheLowPointerWritesBothLimitsThroughOneSignalPerMedium) {
    for (Medium medium : {Medium::parallel_port, Medium::host_smbus}) {
        SCOPED_TRACE(medium == Medium::parallel_port ? "parallel port" : "host SMBus");
        // A fresh machine per medium keeps the first pass's writes out of the second.
        machine();
        use_medium(medium);
        new_tab();
        chip().poke(kInternalHigh, 60);
        chip().poke(kInternalLow, 0);
        enter_tab();
        const bool at_every_step = medium == Medium::parallel_port;

        GaugeDrag drag(tab().limits_gauge(), low_pointer);
        drag.move_to(-10);
        // Parallel port: the move has already written -10 (0xF6). SMBus: nothing yet, so the chip
        // still holds 0.
        EXPECT_EQ(chip().peek(kInternalLow), at_every_step ? 0xF6 : 0x00);
        chip().poke(kInternalLow, 0x55);  // a write from now on would show
        chip().poke(kInternalHigh, 0x55);
        drag.release();
        // After the 0x55 pokes, the parallel port writes nothing at release and both bytes stay
        // 0x55; SMBus writes both limits now, low -10 (0xF6) and high 60 (0x3C), as the gauge
        // holds them.
        EXPECT_EQ(chip().peek(kInternalLow), at_every_step ? 0x55 : 0xF6);
        EXPECT_EQ(chip().peek(kInternalHigh), at_every_step ? 0x55 : 0x3C);
        // The gauge keeps the dragged value whatever the chip was poked to.
        EXPECT_EQ(tab().limits_gauge().model().lower_of(visual::gauge_item::range_a), -10);
    }
}

TEST_F(BargraphTest, PointerPushedTooCloseJumpsBackToSixteenPercentOfTheScale) {
    struct Case {
        int item;
        uint8_t low, high;  // on the chip before
        double drag_to;
        double low_after, high_after;  // on the gauge
        uint8_t low_written, high_written;
    };
    // S is the scale division, 32: 12 % is 3.84 degrees, 16 % is 5.12.
    const Case cases[] = {
        {low_pointer, 0, 60, 58, 60 - 5.12, 60, 0x37, 0x3C},   // 54.88 written as 55
        {low_pointer, 0, 60, 56, 56, 60, 0x38, 0x3C},          // 4 apart: allowed
        {high_pointer, 0, 60, 3, 0, 5, 0x00, 0x05},            // round(5.12)
        {high_pointer, 0, 60, 4, 0, 4, 0x00, 0x04},            // exactly round(3.84) apart
        {high_pointer, 0xF6, 60, -8, -10, -5, 0xF6, 0xFB},     // round(-10 + 5.12)
    };
    // Each case pokes both limits and enters the tab again, so the cases do not build on each
    // other.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " to " << c.drag_to);
        board_chip().poke(kInternalLow, c.low);
        board_chip().poke(kInternalHigh, c.high);
        enter_tab();
        GaugeDrag drag(tab().limits_gauge(), c.item);
        drag.move_to(c.drag_to);
        drag.release();
        const visual::GaugeModel& m = tab().limits_gauge().model();
        // The gauge keeps the unrounded jump, e.g. 54.88 in the first case, while the chip gets
        // the rounded byte 55 = 0x37.
        EXPECT_DOUBLE_EQ(m.value_of(low_pointer), c.low_after);
        EXPECT_DOUBLE_EQ(m.value_of(high_pointer), c.high_after);
        EXPECT_DOUBLE_EQ(m.lower_of(visual::gauge_item::range_b), c.low_after);
        EXPECT_DOUBLE_EQ(m.upper_of(visual::gauge_item::range_b), c.high_after);
        EXPECT_EQ(board_chip().peek(kInternalLow), c.low_written);
        EXPECT_EQ(board_chip().peek(kInternalHigh), c.high_written);
    }
}

// Limits set closer than the gap near the ends of the scale: the jump would leave the scale,
// and a limit below -128 must not wrap round into a high positive byte.
TEST_F(BargraphTest, GapJumpStopsAtTheEndOfTheScale) {
    struct Case {
        int item;
        uint8_t low, high;
        double drag_to;
        uint8_t low_written, high_written;
    };
    const Case cases[] = {
        {low_pointer, 0x80, 0x84, -127, 0x80, 0x84},  // -124 - 5.12 would be -129.12
        {high_pointer, 123, 127, 126, 123, 0x7F},     // round(123 + 5.12) would be 128
    };
    // Compared as bytes, a low limit of -129 wrapping round would show as 0x7F instead of 0x80,
    // and a high limit of 128 would show as 0x80 instead of 0x7F.
    for (const Case& c : cases) {
        board_chip().poke(kInternalLow, c.low);
        board_chip().poke(kInternalHigh, c.high);
        enter_tab();
        GaugeDrag drag(tab().limits_gauge(), c.item);
        drag.move_to(c.drag_to);
        drag.release();
        EXPECT_EQ(board_chip().peek(kInternalLow), c.low_written);
        EXPECT_EQ(board_chip().peek(kInternalHigh), c.high_written);
    }
}

// A narrow window, as an engineer sets one with the mouse: high limit down to 80, low up to 60.
TEST_F(BargraphTest, ASixtyToEightyWindowCanBeSetByDragging) {
    board_chip().poke(kInternalLow, 0);
    board_chip().poke(kInternalHigh, 90);
    enter_tab();
    // High goes down to 80 first, then low goes up to 60; they end 20 degrees apart, far wider
    // than the 3.84-degree gap.
    for (const auto& [item, value] : {std::pair{high_pointer, 80.0}, std::pair{low_pointer, 60.0}}) {
        GaugeDrag drag(tab().limits_gauge(), item);
        drag.move_to(value);
        drag.release();
    }
    // 0x3C is 60 and 0x50 is 80.
    EXPECT_EQ(board_chip().peek(kInternalLow), 0x3C);
    EXPECT_EQ(board_chip().peek(kInternalHigh), 0x50);
    EXPECT_EQ(tab().limits_gauge().model().value_of(low_pointer), 60);
    EXPECT_EQ(tab().limits_gauge().model().value_of(high_pointer), 80);
}

TEST_F(BargraphTest, ArrowKeysMoveTheChosenPointerAndWriteOncePerMedium) {
    for (Medium medium : {Medium::parallel_port, Medium::host_smbus}) {
        SCOPED_TRACE(medium == Medium::parallel_port ? "parallel port" : "host SMBus");
        machine();
        use_medium(medium);
        new_tab();
        chip().poke(kExternalHigh, 85);
        chip().poke(kExternalLow, 0);
        enter_tab();
        // Clicking the external channel's label makes the arrow keys act on its limits.
        click_with_pointer(tab().channel_label(1));  // the external channel
        visual::LimitsGauge& gauge = tab().limits_gauge();
        gauge.setFocus();
        QTest::keyClick(&gauge, Qt::Key_Up);  // the high pointer at first
        // Up moves the high limit from 85 to 86 and writes at once on either medium.
        EXPECT_EQ(chip().peek(kExternalHigh), 86);
        QTest::keyClick(&gauge, Qt::Key_Left);  // now the low one
        QTest::keyClick(&gauge, Qt::Key_Down);
        // Down moves the low limit from 0 to -1, written as the two's-complement byte 0xFF; the
        // high limit keeps its 86.
        EXPECT_EQ(chip().peek(kExternalLow), 0xFF);
        EXPECT_EQ(chip().peek(kExternalHigh), 86);
    }
}

TEST_F(BargraphTest, SettingTheGaugeFromTheChipWritesNothing) {
    // The log starts before entry, so the reads on entering, on choosing channel 0 and on a tick
    // are all traced; only writes must be absent.
    BusLog bus(world());
    enter_tab();
    click_with_pointer(tab().channel_label(0));
    tab().on_visual_timer_timeout();
    EXPECT_THAT(bus.writes(), testing::IsEmpty());
}

TEST_F(BargraphTest, LampsFollowTheMaskOnEntryAndTheStatusAtEachTick) {
    struct Case {
        uint8_t mask;
        bool internal_shown, external_shown;
    };
    // Mask bit 0x01 hides the internal lamp (0) and 0x20 the external one (1); the other bits of
    // 0xDE leave both shown.
    for (const Case& c : {Case{0x21, false, false}, Case{0x00, true, true}, Case{0x20, true, false},
                          Case{0x01, false, true}, Case{0xDE, true, true}}) {
        board_chip().poke(kInterruptMask, c.mask);
        enter_tab();
        EXPECT_EQ(!tab().interrupt_lamp(0).isHidden(), c.internal_shown) << int(c.mask);
        EXPECT_EQ(!tab().interrupt_lamp(1).isHidden(), c.external_shown) << int(c.mask);
    }
    // Runs after the last mask case, 0xDE, so both lamps are shown. Status bit 0x01 lights lamp 0
    // and 0x20 lights lamp 1; lamp 1 is red when lit and green (0, 200, 0) otherwise.
    for (uint8_t status : {0x20, 0x01, 0x21, 0x00, 0xDE}) {
        board_chip().poke(kInterruptStatus, status);
        tab().on_visual_timer_timeout();
        EXPECT_EQ(tab().interrupt_lamp(0).is_on(), bool(status & 0x01)) << int(status);
        EXPECT_EQ(tab().interrupt_lamp(1).is_on(), bool(status & 0x20)) << int(status);
        EXPECT_EQ(tab().interrupt_lamp(1).colour(), status & 0x20 ? QColor(Qt::red) : QColor(0, 200, 0));
    }
}

TEST_F(BargraphTest, GaugeSetsTheCustomPointerAndLampsTheDefault) {
    enter_tab();
    // Lamp, gauge, lamp: the custom pointer appears over the gauge and goes again once the pointer
    // moves off it.
    move_pointer_over(tab().interrupt_lamp(0));
    EXPECT_FALSE(ui::custom_pointer_shown(&tab()));
    move_pointer_over(tab().limits_gauge());
    EXPECT_TRUE(ui::custom_pointer_shown(&tab()));
    move_pointer_over(tab().interrupt_lamp(1));
    EXPECT_FALSE(ui::custom_pointer_shown(&tab()));
}

}  // namespace
}  // namespace evalapp::test
