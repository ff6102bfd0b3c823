// The visual timer, the strip chart's entry state, the fan slider and Easy Setup on the
// virtual board.

#include <gmock/gmock.h>

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <set>
#include <QTest>

#include "bus_log.h"
#include "sim/machine_lock.h"
#include "ui/highlight_label.h"
#include "visual/fan_slider.h"
#include "visual/interrupt_lamp.h"
#include "visual/strip_chart.h"
#include "virtual_machine.h"
#include "visual_fixture.h"

namespace evalapp::test {
namespace {

using testing::Each;
using testing::ElementsAre;
using namespace sim::tmx7410;

class MonitoringTest : public VisualTabTest {
protected:
    const visual::SampleStore& store() { return tab().strip_chart().history().store(); }
    // Copies every tick in the store from index 0, so each call shows the whole history read so
    // far.
    std::vector<visual::Tick> ticks() {
        std::vector<visual::Tick> out;
        store().read(0, store().size(), out);
        return out;
    }
    // Trace 0 is the internal temperature and trace 1 the external, as the trace labels checked
    // below show.
    std::vector<int> values(int t) {
        std::vector<int> out;
        for (const visual::Tick& tick : ticks()) out.push_back(tick.celsius[std::size_t(t)]);
        return out;
    }
};

TEST_F(MonitoringTest, EachTickReadsBothTemperaturesTheSelectedOneAndTheStatus) {
    for (int channel : {0, 1}) {
        new_tab();
        enter_tab();
        click_with_pointer(tab().channel_label(channel));
        // The log starts after the click, so it holds only the one tick's reads: both
        // temperatures, then the selected channel again, then the interrupt status.
        BusLog bus(world());
        tab().on_visual_timer_timeout();
        EXPECT_THAT(bus.registers_read(), ElementsAre(kInternalTemp, kExternalTemp,
                                                      channel == 0 ? kInternalTemp : kExternalTemp, kInterruptStatus));
    }
}

TEST_F(MonitoringTest, TicksPlotBothTemperaturesWhicheverChannelIsShown) {
    // 0x1E is 30 and 0xF6, read as a signed byte, is -10.
    board_chip().poke(kInternalTemp, 0x1E);
    board_chip().poke(kExternalTemp, 0xF6);
    enter_tab();
    click_with_pointer(tab().channel_label(1));
    for (int i = 0; i < 3; ++i) tab().on_visual_timer_timeout();
    EXPECT_THAT(values(0), ElementsAre(30, 30, 30));
    EXPECT_THAT(values(1), ElementsAre(-10, -10, -10));
    tab().strip_chart().repaint_now();
    EXPECT_EQ(tab().strip_chart().trace_label(0), QStringLiteral("Internal Temperature = 30 \u00B0C"));
    EXPECT_EQ(tab().strip_chart().trace_label(1), QStringLiteral("External Temperature = -10 \u00B0C"));
    for (const visual::Tick& tick : ticks()) EXPECT_EQ(tick.celsius, (std::array<int8_t, 2>{30, -10}));
}

TEST_F(MonitoringTest, TheRunningTimerKeepsPlotting) {
    // Here the running timer and worker do the reading, so the test waits on events rather than
    // calling the timeout itself.
    use_acquisition_threads();
    board_chip().poke(kInternalTemp, 0x1E);
    board_chip().poke(kExternalTemp, 0xF6);
    enter_tab();
    click_with_pointer(tab().channel_label(0));
    EXPECT_TRUE(events_until([&] { return store().size() >= 5; }));
    EXPECT_THAT(values(0), Each(30));
    EXPECT_THAT(values(1), Each(-10));
}

// A stopped chip: the title goes and a note says so until START is set.
TEST_F(MonitoringTest, TheChartLosesItsTitleAndNotesAStoppedChipUntilStartIsSet) {
    struct Case {
        uint8_t configuration;
        const char* title;
        bool note;
    };
    // Only bit 7 decides: 0x01 gives the note and no title, 0x81 the title and no note.
    for (const Case& c : {Case{0x01, "", true}, Case{0x81, "Temperature", false}}) {
        new_tab();
        board_chip().poke(kConfiguration, c.configuration);
        enter_tab();
        EXPECT_EQ(tab().strip_chart().title(), QString::fromLatin1(c.title)) << int(c.configuration);
        EXPECT_EQ(tab().strip_chart().stopped_note_shown(), c.note);
    }
    board_chip().poke(kConfiguration, 0x01);
    enter_tab();
    ASSERT_TRUE(tab().strip_chart().stopped_note_shown());
    // Easy Setup writes configuration with bit 7 set, so the note goes without entering the tab
    // again.
    tab().easy_setup_button().click();
    EXPECT_FALSE(tab().strip_chart().stopped_note_shown());
    // The chip's state is read when the tab is entered, which is why each poke is followed by
    // enter_tab.
    board_chip().poke(kConfiguration, 0x00);  // stopped through the register panel
    enter_tab();
    EXPECT_TRUE(tab().strip_chart().stopped_note_shown());
    board_chip().poke(kConfiguration, 0x80);  // and started again
    enter_tab();
    EXPECT_FALSE(tab().strip_chart().stopped_note_shown());
}

TEST_F(MonitoringTest, EnteringSetsTheSliderFromTheChipWithoutWriting) {
    board_chip().poke(kAnalogOutput, 0x40);
    BusLog bus(world());
    enter_tab();
    EXPECT_EQ(tab().analog_output_slider().value(), 0x40);
    // 64 of 255 is about 25 %, shown under the raw value.
    EXPECT_EQ(tab().fan_drive_label().text(), QStringLiteral("64\n25 %"));
    // A value set from code writes nothing; the chip keeps 0x40.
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
        // With the slider held down, a move to 128 writes 0x80 at once on the parallel port but
        // nothing yet on the host SMBus.
        slider.setSliderDown(true);
        slider.setSliderPosition(128);
        EXPECT_EQ(chip().peek(kAnalogOutput), at_every_step ? 0x80 : 0x00);
        // The chip is changed behind the slider's back, so the release shows who writes then: the
        // parallel port leaves 0x11, the SMBus writes 0x80.
        chip().poke(kAnalogOutput, 0x11);
        slider.setSliderDown(false);
        EXPECT_EQ(chip().peek(kAnalogOutput), at_every_step ? 0x11 : 0x80);

        // One key step from 128 to 129 writes 0x81 on either medium.
        QTest::keyClick(&slider, Qt::Key_Up);
        EXPECT_EQ(chip().peek(kAnalogOutput), 0x81);
    }
}

TEST_F(MonitoringTest, EasySetupPutsTheChipIntoAKnownMonitoringState) {
    // Other bits of configuration are kept while bit 7 is set: 0x01 becomes 0x81 and 0x7F becomes
    // 0xFF.
    for (uint8_t configuration : {0x01, 0x80, 0x00, 0x7F}) {
        machine();
        use_medium(Medium::parallel_port);
        new_tab();
        board_chip().poke(kConfiguration, configuration);
        // Non-zero mask and output beforehand, so the zeros Easy Setup writes are visible on the
        // chip.
        board_chip().poke(kInterruptMask, 0x21);
        board_chip().poke(kAnalogOutput, 0x99);
        enter_tab();
        BusLog bus(world());
        tab().easy_setup_button().click();
        const uint8_t started = uint8_t(configuration | 0x80);
        using T = Transfer;
        // The order is fixed: configuration, external high and low, internal high and low, fan
        // drive, interrupt mask.
        EXPECT_THAT(bus.writes(), ElementsAre(T{T::write, kConfiguration, started}, T{T::write, kExternalHigh, 90},
                                              T{T::write, kExternalLow, 0}, T{T::write, kInternalHigh, 90},
                                              T{T::write, kInternalLow, 0}, T{T::write, kAnalogOutput, 0},
                                              T{T::write, kInterruptMask, 0}));
        EXPECT_EQ(board_chip().peek(kConfiguration), started);
    }
}

TEST_F(MonitoringTest, EasySetupClearsTheChartSelectsInternalAndPlotsAgain) {
    // Easy Setup writes the mask 0x21 back to 0, and both interrupt lamps are shown after it.
    board_chip().poke(kInterruptMask, 0x21);
    enter_tab();
    click_with_pointer(tab().channel_label(1));
    for (int i = 0; i < 5; ++i) tab().on_visual_timer_timeout();
    tab().analog_output_slider().setValue(77);
    click_with_pointer(tab().easy_setup_button());
    // The reset empties the store, moves the slider to 0, selects the internal channel again and
    // leaves the timer running.
    EXPECT_EQ(store().size(), 0u);
    EXPECT_FALSE(tab().interrupt_lamp(0).isHidden());
    EXPECT_FALSE(tab().interrupt_lamp(1).isHidden());
    EXPECT_EQ(tab().analog_output_slider().value(), 0);
    EXPECT_EQ(tab().state().selected_channel, 0);
    EXPECT_EQ(tab().channel_label(0).highlight(), ui::Highlight::selected);
    EXPECT_EQ(tab().channel_label(1).highlight(), ui::Highlight::normal);
    EXPECT_EQ(tab().limits_gauge().model().value_of(3), 90);
    EXPECT_TRUE(tab().visual_timer().isActive());
    board_chip().force_temperature(sim::Channel::internal, 31);
    // The first tick after the reset is the store's only entry, holding the forced 31.
    tab().on_visual_timer_timeout();
    EXPECT_THAT(values(0), ElementsAre(31));
    EXPECT_EQ(store().size(), 1u);
}

// With monitoring started the chip's thermal model runs: more fan drive, a cooler external
// channel.
TEST_F(MonitoringTest, RaisingTheFanDriveLowersTheExternalTrace) {
    enter_tab();
    tab().easy_setup_button().click();
    // Sixty seconds with the fan at 0 give the baseline external reading.
    world().clock().advance(60.0);
    tab().on_visual_timer_timeout();
    const double fan_off = store().last()->celsius[1];
    // End moves the slider to its maximum and writes 0xFF.
    QTest::keyClick(&tab().analog_output_slider(), Qt::Key_End);  // full drive
    EXPECT_EQ(board_chip().peek(kAnalogOutput), 0xFF);
    // Each simulated second is followed by a tick, so the last tick shows two minutes of full
    // drive.
    for (int second = 0; second < 120; ++second) {
        world().clock().advance(1.0);
        tab().on_visual_timer_timeout();
    }
    EXPECT_LT(store().last()->celsius[1], fan_off - 10.0);
}

// A run, Easy Setup's reset, a second run at the timer's own pace with the internal temperature
// moving, its ticks read by the acquisition's worker: the export holds one row per tick read on
// the wire since the reset, in order, with the values read and wall-clock times of the run.
TEST_F(MonitoringTest, TheExportHoldsEveryTickReadSinceTheResetWithWallClockTimes) {
    use_acquisition_threads();
    enter_tab();
    click_with_pointer(tab().channel_label(1));
    ASSERT_TRUE(events_until([&] { return store().size() >= 30; }));
    // One second earlier, and compared below in whole seconds, since the CSV's wall clock is cut
    // to the second before comparing.
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    BusLog bus(world());
    tab().easy_setup_button().click();  // the reset
    ASSERT_TRUE(events_until([&] {
        // The worker reads the chip on another thread, so the temperature is forced under the
        // machine lock. Tying it to the store size makes it cycle through 20 to 32.
        const std::lock_guard machine(sim::machine_lock());  // the worker reads the chip meanwhile
        board_chip().force_temperature(sim::Channel::internal, 20 + int(store().size() % 13));
        return store().size() >= 150;
    }));
    tab().visual_timer().stop();
    const QDateTime finished = QDateTime::currentDateTime().addSecs(1);
    const QString path = QString::fromStdString(vela::test::scratch_path("every-tick.csv"));
    ASSERT_TRUE(tab().strip_chart().export_csv(path));

    // On the wire after Easy Setup's last write: its gauge reads (0x3A, 0x39, 0x27), then per
    // tick the internal and external temperatures, the shown channel's again, the status.
    std::vector<Transfer> reads;
    // Each write empties the list, so it keeps only the reads after Easy Setup's last write.
    for (const Transfer& t : bus.transfers()) {
        if (t.kind == Transfer::write) reads.clear();
        else reads.push_back(t);
    }
    ASSERT_GE(reads.size(), 3u);
    // These first three reads are Easy Setup's gauge reads; after them the reads come four per
    // tick.
    reads.erase(reads.begin(), reads.begin() + 3);
    ASSERT_EQ(reads.size() % 4, 0u);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Every row but the header matches one tick read on the wire.
    ASSERT_EQ(rows.size() - 1, qsizetype(reads.size() / 4));
    std::set<int> internal_values;
    double previous_seconds = -1;
    for (std::size_t tick = 0; tick < reads.size() / 4; ++tick) {
        const Transfer* r = &reads[4 * tick];
        ASSERT_EQ(r[0].reg, kInternalTemp);
        ASSERT_EQ(r[1].reg, kExternalTemp);
        ASSERT_EQ(r[3].reg, kInterruptStatus);
        const QStringList cells = rows[qsizetype(tick + 1)].split(QLatin1Char(','));
        ASSERT_EQ(cells.size(), 7);
        // The raw byte is read as signed, so 0xF6 must appear as -10.
        EXPECT_EQ(cells[2].toInt(), int(int8_t(r[0].value))) << tick;
        EXPECT_EQ(cells[3].toInt(), int(int8_t(r[1].value))) << tick;
        char status[8];
        // The status cell is 0x followed by two upper-case hex digits, such as 0x21.
        std::snprintf(status, sizeof status, "0x%02X", r[3].value);
        EXPECT_EQ(cells[5].toStdString(), status) << tick;
        EXPECT_EQ(cells[6], QStringLiteral("ok")) << tick;
        internal_values.insert(cells[2].toInt());
        // The first 19 characters are the local wall clock to the second, without the fraction or
        // the offset.
        const QDateTime wall = QDateTime::fromString(cells[0].left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        EXPECT_TRUE(wall >= started.addMSecs(-started.time().msec()) && wall <= finished) << cells[0].toStdString();
        // The time since start never goes back from one row to the next.
        EXPECT_GE(cells[1].toDouble(), previous_seconds);
        previous_seconds = cells[1].toDouble();
    }
    EXPECT_GT(internal_values.size(), 1u);  // the values did move
    QFile::remove(path);
}

}  // namespace
}  // namespace evalapp::test
