// Continuous reading: the switch starts and stops Timer3, whose ticks keep the selected
// register on show while the chip changes it.

#include <QTest>
#include <QTimer>

#include "chip/chip.h"
#include "panel_fixture.h"

namespace evalapp::test {
namespace {

class ContinuousReadingTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // Clears the register at 0x43 before the label click, so the Interrupt Mask selection
        // starts out showing 0x00 and any later value can only come from a timer read.
        board_chip().poke(0x43, 0x00);
        click_label(5);  // Interrupt Mask
    }
    void press_switch() { QTest::mouseClick(&control<QPushButton>("SSRibbon5"), Qt::LeftButton); }
    // Checks all three readouts. For 0x5A, Label7 shows the uppercase hex "5A" with no leading
    // zero, Label8 shows "90", and the digits show "01011010".
    void expect_shown(uint8_t value) {
        EXPECT_EQ(text_of("Label7").text(), QString::number(value, 16).toUpper());
        EXPECT_EQ(text_of("Label8").text(), QString::number(value));
        EXPECT_EQ(digits(), bits_of(value));
    }
};

TEST_F(ContinuousReadingTest, FollowsTheChipWhileOnAndStopsWhenOff) {
    const QTimer& reading_timer = control<QTimer>("Timer3");
    EXPECT_FALSE(reading_timer.isActive());

    press_switch();
    EXPECT_EQ(text_of("continuous_reading_label").text(), "Continuous Reading is On");
    EXPECT_TRUE(reading_timer.isActive());
    // The timer fires every millisecond, so a 50 ms wait leaves room for many reads.
    EXPECT_EQ(reading_timer.interval(), 1);
    EXPECT_EQ(reading_timer.timerType(), Qt::PreciseTimer);
    // The register changes behind the panel's back, so only a timer tick can bring 0x5A to the
    // readouts.
    board_chip().poke(0x43, 0x5A);
    process_events_for(50);
    expect_shown(0x5A);

    press_switch();
    EXPECT_EQ(text_of("continuous_reading_label").text(), "Continuous Reading is Off");
    EXPECT_FALSE(reading_timer.isActive());
    board_chip().poke(0x43, 0x3C);
    process_events_for(30);
    // The switch is off, so the 0x3C poke must stay unseen and the readouts keep 0x5A.
    expect_shown(0x5A);
}

// The visual display's timer reads its own registers through its own chip object.
TEST_F(ContinuousReadingTest, KeepsToTheSelectedRegisterWhileAnotherTimerReadsElsewhere) {
    board_chip().force_temperature(sim::Channel::internal, 25.0);
    const auto other_chip = board_chip_on_parallel_port();
    QTimer other_reader;
    // A second chip object reads 0x27 every millisecond, so its bus traffic interleaves with the
    // panel's timer reads.
    QObject::connect(&other_reader, &QTimer::timeout, [&] { other_chip->read(0x27); });
    other_reader.start(1);
    press_switch();
    board_chip().poke(0x43, 0xA7);
    process_events_for(50);
    expect_shown(0xA7);
    // The address label still names 0x43 rather than the register the other reader touched.
    EXPECT_EQ(text_of("current_reg_address_label").text(), "43");
}

}  // namespace
}  // namespace evalapp::test
