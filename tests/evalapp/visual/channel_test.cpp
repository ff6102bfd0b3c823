// The channel labels of the bargraph: what entering the tab shows, what a click reads and
// starts, and the hover colours that the surfaces around the labels take off again.

#include <gmock/gmock.h>

#include "bus_log.h"
#include "ui/form_pointer.h"
#include "ui/highlight_label.h"
#include "visual/strip_chart.h"
#include "visual_fixture.h"

namespace evalapp::test {
namespace {

using testing::ElementsAre;
using ui::Highlight;
using namespace sim::tmx7410;

// Every test starts from the fixture's tab. Channel 0 is the internal label and channel 1 the
// external one, as the hover steps below use them.
class ChannelTest : public VisualTabTest {
protected:
    // Reads the highlight a channel label currently shows, so each expectation compares one
    // label's colour with the state the pointer and clicks should leave.
    Highlight colour(int channel) { return tab().channel_label(channel).highlight(); }
};

// The pokes come before the BusLog, so the log holds only what entering the tab reads. 0x1E is 30,
// hence the caption "30 °C". The external temperature 0xF6 is never read on entry, so
// kExternalTemp is absent from the expected reads and the stopped timer adds no point to the
// chart.
TEST_F(ChannelTest, FirstEntrySelectsInternalAndLeavesTheTimerAndChartIdle) {
    board_chip().poke(kInternalTemp, 0x1E);
    board_chip().poke(kExternalTemp, 0xF6);
    BusLog bus(world());
    enter_tab();
    EXPECT_EQ(colour(0), Highlight::selected);
    EXPECT_EQ(colour(1), Highlight::normal);
    EXPECT_EQ(tab().state().selected_channel, 0);
    EXPECT_EQ(tab().limits_gauge().model().caption(), QStringLiteral("30 \u00B0C"));
    EXPECT_FALSE(tab().visual_timer().isActive());
    EXPECT_EQ(tab().strip_chart().history().size(), 0u);
    // mask, both internal limits, the temperature, configuration, fan drive
    EXPECT_THAT(bus.registers_read(), ElementsAre(kInterruptMask, kInternalLow, kInternalHigh, kInternalTemp,
                                                  kConfiguration, kAnalogOutput));
}

// Here the BusLog starts after entry, so it holds only the click's three reads. Read as a signed
// byte, 0xE7 is 231 - 256 = -25, the caption. 0x05 and 0x50 become 5 and 80 on gauge items 2 and
// 3. The label reads selected_hover because the pointer is still on it after the click.
TEST_F(ChannelTest, ClickingExternalReadsItsLimitsAndTemperatureAndStartsTheTimer) {
    board_chip().poke(kExternalTemp, 0xE7);
    board_chip().poke(kExternalLow, 0x05);
    board_chip().poke(kExternalHigh, 0x50);
    enter_tab();
    BusLog bus(world());
    click_with_pointer(tab().channel_label(1));
    EXPECT_THAT(bus.registers_read(), ElementsAre(kExternalLow, kExternalHigh, kExternalTemp));
    EXPECT_EQ(colour(1), Highlight::selected_hover);
    EXPECT_EQ(colour(0), Highlight::normal);
    EXPECT_EQ(tab().state().selected_channel, 1);
    EXPECT_EQ(tab().limits_gauge().model().caption(), QStringLiteral("-25 \u00B0C"));
    EXPECT_EQ(tab().limits_gauge().model().value_of(2), 5);
    EXPECT_EQ(tab().limits_gauge().model().value_of(3), 80);
    // A click on a channel starts the periodic read, with an interval of 1.
    EXPECT_TRUE(tab().visual_timer().isActive());
    EXPECT_EQ(tab().visual_timer().interval(), 1);
}

// One timeout adds one point to the chart. Poking 0x46 (70) afterwards and then finding 70 at
// gauge item 3 shows that a second entry rereads the selected channel's limits, while the chosen
// channel and the one-point history survive.
TEST_F(ChannelTest, ReenteringKeepsTheChosenChannelAndTheChart) {
    enter_tab();
    click_with_pointer(tab().channel_label(1));
    tab().on_visual_timer_timeout();
    board_chip().poke(kExternalHigh, 0x46);  // changed elsewhere, shown on entry
    enter_tab();
    EXPECT_EQ(tab().state().selected_channel, 1);
    EXPECT_EQ(tab().limits_gauge().model().value_of(3), 70);
    EXPECT_EQ(tab().strip_chart().history().size(), 1u);
}

// Sequences of pointer moves and clicks, and the two labels' colours after each.
TEST_F(ChannelTest, HoverColoursFollowThePointerAndTheSurfacesAroundTheLabels) {
    enum Step {
        over_internal, over_external, click_internal, click_external, over_frame, over_empty_frame, over_chart
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Highlight internal, external;
    };
    // A fresh tab has the internal label selected, so each case's expectations are what its steps
    // change from there. For example, hovering external and then internal leaves internal
    // selected_hover and puts external back to normal.
    const Case cases[] = {
        {"hover external", {over_external}, Highlight::selected, Highlight::hover},
        {"hover external then internal", {over_external, over_internal}, Highlight::selected_hover, Highlight::normal},
        {"selected, hovered, then the frame", {over_internal, over_frame}, Highlight::selected, Highlight::normal},
        {"hovered, then the empty frame", {over_external, over_empty_frame}, Highlight::selected, Highlight::normal},
        {"hovered, then the chart", {over_external, over_chart}, Highlight::selected, Highlight::normal},
        {"click external, then away", {click_external, over_chart}, Highlight::normal, Highlight::selected},
        {"click twice stays yellow", {click_external, click_external}, Highlight::normal, Highlight::selected_hover},
        {"back to internal", {click_external, click_internal}, Highlight::selected_hover, Highlight::normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tab for each case keeps one case's selection and hover from leaking into the next,
        // and SCOPED_TRACE tags any failure with the case name.
        new_tab();
        enter_tab();
        for (Step step : c.steps) {
            switch (step) {
                case over_internal: move_pointer_over(tab().channel_label(0)); break;
                case over_external: move_pointer_over(tab().channel_label(1)); break;
                case click_internal: click_with_pointer(tab().channel_label(0)); break;
                case click_external: click_with_pointer(tab().channel_label(1)); break;
                // The frame, the empty frame and the chart are the surfaces around the labels that
                // must take a label's hover off again.
                case over_frame: move_pointer_over(tab().bargraph_frame(), QPoint(2, 40)); break;
                case over_empty_frame: move_pointer_over(tab().empty_frame()); break;
                case over_chart: move_pointer_over(tab().strip_chart().plot(), QPoint(100, 100)); break;
            }
        }
        EXPECT_EQ(colour(0), c.internal);
        EXPECT_EQ(colour(1), c.external);
    }
}

TEST_F(ChannelTest, HoverSetsTheCustomPointerAndMovingAwayTheDefault) {
    enter_tab();
    move_pointer_over(tab().channel_label(1));
    // custom_pointer_shown checks the tab's pointer shape. hover_label is the shared index of the
    // label under the pointer, and it moves from 1 to 0 as the pointer crosses from one label to
    // the other.
    EXPECT_TRUE(ui::custom_pointer_shown(&tab()));
    EXPECT_EQ(ui::hover_label(), 1);
    move_pointer_over(tab().channel_label(0));
    EXPECT_EQ(ui::hover_label(), 0);
    move_pointer_over(tab().empty_frame());
    EXPECT_FALSE(ui::custom_pointer_shown(&tab()));
}

// The shared hover_label may name a label of the register panel: nothing of this tab changes.
TEST_F(ChannelTest, MovingAwayIgnoresARegisterLabel) {
    enter_tab();
    move_pointer_over(tab().channel_label(1));
    // 5 names no channel label of this tab, so move_mouse_away must leave both colours as the
    // hover left them while still restoring the default pointer.
    ui::hover_label() = 5;
    tab().move_mouse_away();
    EXPECT_EQ(colour(0), Highlight::selected);
    EXPECT_EQ(colour(1), Highlight::hover);
    EXPECT_FALSE(ui::custom_pointer_shown(&tab()));
}

// A move over a label on the frame reaches the frame as well; it must not undo the hover.
TEST_F(ChannelTest, MovingOverALabelOrLampKeepsTheHover) {
    enter_tab();
    move_pointer_over(tab().channel_label(1));
    // A second move lands at (5, 5) inside the same label, then one goes over the external
    // channel's interrupt lamp. Neither may clear the external hover.
    move_pointer_over(tab().channel_label(1), QPoint(5, 5));
    EXPECT_EQ(colour(1), Highlight::hover);
    move_pointer_over(tab().interrupt_lamp(1));
    EXPECT_EQ(colour(1), Highlight::hover);
}

}  // namespace
}  // namespace evalapp::test
