// The visual timer, the strip chart's entry state, the fan slider and Easy Setup on the
// virtual board.

#include <gmock/gmock.h>

#include <QPushButton>
#include <QTest>

#include "bus_log.h"
#include "ui/highlight_label.h"
#include "visual/fan_slider.h"
#include "visual/interrupt_lamp.h"
#include "visual/strip_chart.h"
#include "visual_fixture.h"

namespace evalapp::test {
namespace {

using testing::Each;
using testing::ElementsAre;
using namespace sim::tmx7410;

class MonitoringTest : public VisualTabTest {
protected:
    const visual::TraceHistory& trace(int t) { return tab().Strip2().history(t); }
    std::vector<double> values(int t) {
        std::vector<double> out;
        for (const visual::TracePoint& p : trace(t).points()) out.push_back(p.value);
        return out;
    }
};

TEST_F(MonitoringTest, EachTickReadsBothTemperaturesTheSelectedOneAndTheStatus) {
    for (int channel : {0, 1}) {
        new_tab();
        enter_tab();
        click_with_pointer(tab().visualdisplaytext(channel));
        BusLog bus(world());
        tab().on_visual_timer_timeout();
        EXPECT_THAT(bus.registers_read(), ElementsAre(kInternalTemp, kExternalTemp,
                                                      channel == 0 ? kInternalTemp : kExternalTemp, kInterruptStatus));
    }
}

TEST_F(MonitoringTest, TicksPlotBothTemperaturesWhicheverChannelIsShown) {
    board_chip().poke(kInternalTemp, 0x1E);
    board_chip().poke(kExternalTemp, 0xF6);
    enter_tab();
    click_with_pointer(tab().visualdisplaytext(1));
    for (int i = 0; i < 3; ++i) tab().on_visual_timer_timeout();
    EXPECT_THAT(values(0), ElementsAre(30, 30, 30));
    EXPECT_THAT(values(1), ElementsAre(-10, -10, -10));
    tab().Strip2().repaint_now();
    EXPECT_EQ(tab().Strip2().trace_label(0), QStringLiteral("Internal Temperature = 30"));
    EXPECT_EQ(tab().Strip2().trace_label(1), QStringLiteral("External Temperature = -10"));
}

TEST_F(MonitoringTest, TheRunningTimerKeepsPlotting) {
    board_chip().poke(kInternalTemp, 0x1E);
    board_chip().poke(kExternalTemp, 0xF6);
    enter_tab();
    click_with_pointer(tab().visualdisplaytext(0));
    EXPECT_TRUE(events_until([&] { return trace(1).appended() >= 5; }));
    EXPECT_THAT(values(0), Each(30));
    EXPECT_THAT(values(1), Each(-10));
}

TEST_F(MonitoringTest, TheChartLosesItsTitleWhenTheChipIsNotConverting) {
    struct Case {
        uint8_t configuration;
        const char* title;
        Qt::PenStyle style;
    };
    for (const Case& c : {Case{0x01, "", Qt::DotLine}, Case{0x81, "Temperature", Qt::SolidLine}}) {
        new_tab();
        board_chip().poke(kConfiguration, c.configuration);
        enter_tab();
        EXPECT_EQ(tab().Strip2().title(), QString::fromLatin1(c.title)) << int(c.configuration);
        EXPECT_EQ(tab().Strip2().trace_style(), c.style);
    }
}

TEST_F(MonitoringTest, EnteringSetsTheSliderFromTheChipWithoutWriting) {
    board_chip().poke(kAnalogOutput, 0x40);
    BusLog bus(world());
    enter_tab();
    EXPECT_EQ(tab().analog_output_slider().value(), 0x40);
    tab().analog_output_slider().setValue(200);  // from code, as Easy Setup does
    EXPECT_THAT(bus.writes(), testing::IsEmpty());
    EXPECT_EQ(board_chip().peek(kAnalogOutput), 0x40);
}

// The parallel port writes at every step of a drag, the host SMBus once at the release;
// a key press is a whole move for both.
TEST_F(MonitoringTest, MovingTheSliderWritesTheFanDriveOncePerHandledSignal) {
    for (Medium medium : {Medium::parallel_port, Medium::host_smbus}) {
        SCOPED_TRACE(medium == Medium::parallel_port ? "parallel port" : "host SMBus");
        machine();
        use_medium(medium);
        new_tab();
        enter_tab();
        const bool at_every_step = medium == Medium::parallel_port;
        visual::FanSlider& slider = tab().analog_output_slider();
        slider.setSliderDown(true);
        slider.setSliderPosition(128);
        EXPECT_EQ(chip().peek(kAnalogOutput), at_every_step ? 0x80 : 0x00);
        chip().poke(kAnalogOutput, 0x11);
        slider.setSliderDown(false);
        EXPECT_EQ(chip().peek(kAnalogOutput), at_every_step ? 0x11 : 0x80);

        QTest::keyClick(&slider, Qt::Key_Up);
        EXPECT_EQ(chip().peek(kAnalogOutput), 0x81);
    }
}

TEST_F(MonitoringTest, EasySetupPutsTheChipIntoAKnownMonitoringState) {
    for (uint8_t configuration : {0x01, 0x80, 0x00, 0x7F}) {
        machine();
        use_medium(Medium::parallel_port);
        new_tab();
        board_chip().poke(kConfiguration, configuration);
        board_chip().poke(kInterruptMask, 0x21);
        board_chip().poke(kAnalogOutput, 0x99);
        enter_tab();
        BusLog bus(world());
        tab().Command1().click();
        const uint8_t started = uint8_t(configuration | 0x80);
        using T = Transfer;
        EXPECT_THAT(bus.writes(), ElementsAre(T{T::write, kConfiguration, started}, T{T::write, kExternalHigh, 90},
                                              T{T::write, kExternalLow, 0}, T{T::write, kInternalHigh, 90},
                                              T{T::write, kInternalLow, 0}, T{T::write, kAnalogOutput, 0},
                                              T{T::write, kInterruptMask, 0}));
        EXPECT_EQ(board_chip().peek(kConfiguration), started);
    }
}

TEST_F(MonitoringTest, EasySetupClearsTheChartSelectsInternalAndPlotsAgain) {
    board_chip().poke(kInterruptMask, 0x21);
    enter_tab();
    click_with_pointer(tab().visualdisplaytext(1));
    for (int i = 0; i < 5; ++i) tab().on_visual_timer_timeout();
    tab().analog_output_slider().setValue(77);
    click_with_pointer(tab().Command1());
    EXPECT_EQ(trace(0).appended(), 0u);
    EXPECT_EQ(trace(1).appended(), 0u);
    EXPECT_FALSE(tab().SSPanel11(0).isHidden());
    EXPECT_FALSE(tab().SSPanel11(1).isHidden());
    EXPECT_EQ(tab().analog_output_slider().value(), 0);
    EXPECT_EQ(tab().state().selected_channel, 0);
    EXPECT_EQ(tab().visualdisplaytext(0).highlight(), ui::Highlight::selected);
    EXPECT_EQ(tab().visualdisplaytext(1).highlight(), ui::Highlight::normal);
    EXPECT_EQ(tab().limits_gauge().model().value_of(3), 90);
    EXPECT_TRUE(tab().visual_timer().isActive());
    board_chip().force_temperature(sim::Channel::internal, 31);
    tab().on_visual_timer_timeout();
    EXPECT_THAT(values(0), ElementsAre(31));
    EXPECT_EQ(trace(1).appended(), 1u);
}

// With monitoring started the chip's thermal model runs: more fan drive, a cooler external
// channel.
TEST_F(MonitoringTest, RaisingTheFanDriveLowersTheExternalTrace) {
    enter_tab();
    tab().Command1().click();
    world().clock().advance(60.0);
    tab().on_visual_timer_timeout();
    const double fan_off = trace(1).last()->value;
    QTest::keyClick(&tab().analog_output_slider(), Qt::Key_End);  // full drive
    EXPECT_EQ(board_chip().peek(kAnalogOutput), 0xFF);
    for (int second = 0; second < 120; ++second) {
        world().clock().advance(1.0);
        tab().on_visual_timer_timeout();
    }
    EXPECT_LT(trace(1).last()->value, fan_off - 10.0);
}

}  // namespace
}  // namespace evalapp::test
