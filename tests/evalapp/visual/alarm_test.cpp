// Alarms in time on the virtual board: a limit crossing seen by a tick becomes an event with
// its channel, temperature and limit, marked on the time axis; Clear writes 1 to the set
// status bits; the limit lines follow what the chip holds; what the program changes is listed.

#include <gmock/gmock.h>

#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "bus_log.h"
#include "visual/event_log.h"
#include "visual/event_panel.h"
#include "visual/strip_chart.h"
#include "visual_fixture.h"

namespace evalapp::test {
namespace {

using testing::ElementsAre;
using visual::EventKind;
using namespace sim::tmx7410;

class AlarmTest : public VisualTabTest {
protected:
    void SetUp() override {
        VisualTabTest::SetUp();
        enter_tab();
        QTest::mouseClick(&tab().easy_setup_button(), Qt::LeftButton);  // limits 0 to 90 degrees, START set
        tab().visual_timer().stop();                                   // the test ticks itself
    }
    const std::vector<visual::ChartEvent>& events() { return tab().strip_chart().events().events(); }
    std::vector<EventKind> kinds() {
        std::vector<EventKind> out;
        for (const visual::ChartEvent& e : events()) out.push_back(e.kind);
        return out;
    }
    void tick() { tab().on_visual_timer_timeout(); }
};

TEST_F(AlarmTest, ALimitCrossingIsAnEventWithItsLimitAMarkerAndARowOnce) {
    tick();
    ASSERT_THAT(kinds(), ElementsAre(EventKind::easy_setup));
    chip().force_temperature(sim::Channel::external, 95.0);
    tick();
    tick();  // the bit stays set: no second event
    ASSERT_THAT(kinds(), ElementsAre(EventKind::easy_setup, EventKind::alarm));
    const visual::ChartEvent& alarm = events()[1];
    EXPECT_EQ(alarm.channel, 1);
    EXPECT_EQ(alarm.temperature, 95);
    EXPECT_EQ(alarm.limit, 90);
    EXPECT_EQ(alarm.text, "External 95 \u00B0C above its high limit 90 \u00B0C");

    visual::StripChart& chart = tab().strip_chart();
    chart.repaint_now();
    const double seconds = std::chrono::duration<double>(alarm.wall - chart.history().origin()).count();
    // Easy Setup's event came before the first point, where the time axis starts.
    ASSERT_EQ(chart.overlays().marker_times().size(), 1u);
    EXPECT_NEAR(chart.overlays().marker_times()[0], seconds, 1e-9);
    QTableWidget& list = chart.event_panel().table();
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_THAT(chart.event_panel().row_text(1).toStdString(),
                testing::EndsWith("| alarm | External 95 \u00B0C above its high limit 90 \u00B0C"));

    // Cold again, the bit stays latched; so the lamp stays red until Clear writes it back.
    chip().force_temperature(sim::Channel::external, 40.0);
    tick();
    EXPECT_TRUE(tab().interrupt_lamp(1).is_on());
    ASSERT_TRUE(tab().clear_status_button().isEnabled());
    {
        BusLog bus(world());
        QTest::mouseClick(&tab().clear_status_button(), Qt::LeftButton);
        EXPECT_THAT(bus.writes(), ElementsAre(Transfer{Transfer::write, kInterruptStatus, kExternalError}));
    }
    tick();
    EXPECT_FALSE(tab().interrupt_lamp(1).is_on());
    EXPECT_FALSE(tab().clear_status_button().isEnabled());
    EXPECT_THAT(kinds(), ElementsAre(EventKind::easy_setup, EventKind::alarm, EventKind::status_cleared));
}

// Which limit an alarm names follows from the temperature against the limits the chip holds.
TEST_F(AlarmTest, AlarmsNameTheLimitCrossedOnEitherChannel) {
    struct Case {
        sim::Channel channel;
        double celsius;
        const char* text;
        int limit;
    };
    for (const Case& c : {Case{sim::Channel::internal, -5.0, "Internal -5 \u00B0C below its low limit 0 \u00B0C", 0},
                          Case{sim::Channel::internal, 91.0, "Internal 91 \u00B0C above its high limit 90 \u00B0C", 90}}) {
        chip().force_temperature(c.channel, c.celsius);
        tick();
        ASSERT_FALSE(events().empty());
        EXPECT_EQ(events().back().kind, EventKind::alarm);
        EXPECT_EQ(events().back().text, c.text);
        EXPECT_EQ(events().back().limit, c.limit);
        chip_object().write(kInterruptStatus, 0xFF);  // cleared between cases
        chip().force_temperature(c.channel, 30.0);
        tick();
    }
}

// The lines follow every write, from the gauge or from the register panel, and the changes
// are listed; a drag's many writes are one row per limit.
TEST_F(AlarmTest, LimitLinesFollowTheChipAndChangesAreListedOncePerDrag) {
    const visual::ChartOverlays& lines = tab().strip_chart().overlays();
    for (int channel : {0, 1})
        for (bool high : {false, true}) {
            ASSERT_TRUE(lines.limit_line_shown(channel, high));
            EXPECT_EQ(lines.limit_line_value(channel, high), high ? 90.0 : 0.0);
        }
    for (int step = 80; step >= 70; step -= 2) chip_object().write(kInternalHigh, uint8_t(step));
    EXPECT_EQ(lines.limit_line_value(0, true), 70.0);
    EXPECT_THAT(tab().strip_chart().picture_title().toStdString(),
                testing::HasSubstr("TMX7410 at 2Eh on printer port 378h, limits Internal 0 to 70 \u00B0C, External 0 to 90 \u00B0C"));
    chip_object().write(kAnalogOutput, 128);
    ASSERT_THAT(kinds(), ElementsAre(EventKind::easy_setup, EventKind::limit_changed, EventKind::fan_changed));
    EXPECT_EQ(events()[1].text, "Internal high limit set to 70 \u00B0C");
    EXPECT_EQ(events()[2].text, "Fan drive set to 128 (50 %)");
    tick();
    EXPECT_EQ(tab().strip_chart().history().store().last()->fan_drive, 128);
}

}  // namespace
}  // namespace evalapp::test
