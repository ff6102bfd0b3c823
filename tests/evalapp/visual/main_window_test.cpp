// The visual display inside the main window: the tab switch enters it, and the visual timer
// keeps plotting whichever tab is shown.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTabWidget>
#include <QTimer>

#include "bus_log.h"
#include "mainwin/main_form.h"
#include "registers/read_write_tab.h"
#include "ui/highlight_label.h"
#include "visual/strip_chart.h"
#include "visual_fixture.h"

namespace evalapp::test {
namespace {

using namespace sim::tmx7410;

class VisualInMainWindow : public VisualTabTest {
protected:
    void SetUp() override {
        VisualTabTest::SetUp();
        form.use_chip(board_chip_on_parallel_port());
    }
    mainwin::MainForm form;
    visual::VisualTab& shown_tab() { return form.visual_tab(); }
    uint64_t points() { return shown_tab().strip_chart().history().size(); }
};

TEST_F(VisualInMainWindow, FirstShowingSelectsInternalButPlotsNothingYet) {
    board_chip().poke(kInternalTemp, 0x1E);
    board_chip().poke(kInternalHigh, 0x46);
    form.show();
    form.tabs().setCurrentIndex(2);
    process_events_for(20);
    EXPECT_EQ(shown_tab().channel_label(0).highlight(), ui::Highlight::selected);
    EXPECT_EQ(shown_tab().limits_gauge().model().caption(), QStringLiteral("30 \u00B0C"));
    EXPECT_EQ(shown_tab().limits_gauge().model().value_of(3), 70);
    EXPECT_FALSE(shown_tab().visual_timer().isActive());
    EXPECT_EQ(points(), 0u);
}

TEST_F(VisualInMainWindow, SwitchingToAnotherTabKeepsPlotting) {
    board_chip().poke(kInternalTemp, 0x1E);
    form.show();
    form.tabs().setCurrentIndex(2);
    click_with_pointer(shown_tab().channel_label(0));
    for (int tab : {1, 0, 1}) {
        form.tabs().setCurrentIndex(tab);
        const uint64_t before = points();
        EXPECT_TRUE(events_until([&] { return points() > before + 2; })) << "tab " << tab;
        EXPECT_TRUE(shown_tab().visual_timer().isActive());
    }
    EXPECT_EQ(shown_tab().strip_chart().history().store().last()->celsius[0], 30);
}

// The register panel's continuous reading stops when the visual display is shown.
TEST_F(VisualInMainWindow, ShowingTheVisualDisplayStopsContinuousReading) {
    form.show();
    form.tabs().setCurrentIndex(1);
    auto* reading_switch = form.read_write_tab().findChild<QPushButton*>(QStringLiteral("SSRibbon5"));
    auto* reading_timer = form.read_write_tab().findChild<QTimer*>(QStringLiteral("Timer3"));
    ASSERT_TRUE(reading_switch && reading_timer);
    reading_switch->click();
    ASSERT_TRUE(reading_timer->isActive());
    form.tabs().setCurrentIndex(2);
    EXPECT_FALSE(reading_timer->isActive());
}

// Easy Setup's first step: with Interrupt Status chosen on the register panel, a click on one
// of its "0" digits then follows the ordinary rule (set the bit) instead of the status rule,
// which writes nothing for bit 0.
TEST_F(VisualInMainWindow, EasySetupClearsTheInterruptStatusMode) {
    for (bool easy_setup : {false, true}) {
        SCOPED_TRACE(easy_setup ? "after Easy Setup" : "without");
        form.show();
        form.tabs().setCurrentIndex(1);
        auto* status_label =
            form.read_write_tab().findChild<QWidget*>(QStringLiteral("read_writedisplaytext(4)"));
        auto* bit0 = form.read_write_tab().findChild<QLabel*>(QStringLiteral("bit0"));
        ASSERT_TRUE(status_label && bit0);
        click_with_pointer(*status_label);
        if (easy_setup) shown_tab().easy_setup_button().click();
        shown_tab().visual_timer().stop();
        board_chip().poke(kInterruptStatus, 0x00);
        bit0->setText(QStringLiteral("0"));
        BusLog bus(world());
        QTest::mouseClick(bit0, Qt::LeftButton);
        const std::vector<Transfer> writes = bus.writes();
        if (easy_setup)
            EXPECT_EQ(writes, (std::vector<Transfer>{{Transfer::write, kInterruptStatus, 0x01}}));
        else
            EXPECT_TRUE(writes.empty());
    }
}

}  // namespace
}  // namespace evalapp::test
