// The board's chip stops answering while the display runs (a virtual-board silence on the
// manual clock), then answers again: nothing the chip did not send reaches the chart, the
// lamps go grey, a banner says since when, and the program goes on.

#include <gmock/gmock.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "chip/link_error.h"
#include "visual/event_log.h"
#include "visual/interrupt_lamp.h"
#include "visual/strip_chart.h"
#include "visual_fixture.h"

namespace evalapp::test {
namespace {

class DropoutTest : public VisualTabTest {
protected:
    void SetUp() override {
        VisualTabTest::SetUp();
        machine("port 0x378 board chip silent=10-20; port 0x278");
        use_medium(Medium::parallel_port);
        chip_object().library().root();  // as the wizard leaves it: the root made, CheckForAck set
        chip::check(library().engine()->put_CheckForAck(VARIANT_TRUE), "CheckForAck");
        new_tab();
        enter_tab();
        tab().visual_timer().stop();  // the test ticks itself
    }
    uint64_t points() { return tab().strip_chart().history().size(); }
    visual::Tick last() { return *tab().strip_chart().history().store().last(); }
    std::vector<visual::EventKind> kinds() {
        std::vector<visual::EventKind> out;
        for (const visual::ChartEvent& e : tab().strip_chart().events().events()) out.push_back(e.kind);
        return out;
    }
    void tick_at(double seconds) {
        world().clock().advance(seconds - now_);
        now_ = seconds;
        tab().on_visual_timer_timeout();
    }
    double now_ = 0.0;
};

TEST_F(DropoutTest, NoValueWhileTheChipIsSilentAndTheBannerSaysSince) {
    tick_at(5.0);
    ASSERT_EQ(points(), 1u);
    EXPECT_TRUE(last().answered);
    EXPECT_FALSE(tab().no_answer_banner().isVisible());
    EXPECT_TRUE(tab().interrupt_lamp(0).known());

    tick_at(11.0);
    EXPECT_FALSE(last().answered) << "a value the chip never sent";
    tick_at(12.0);
    EXPECT_FALSE(last().answered) << "a value the chip never sent";
    EXPECT_EQ(points(), 3u);
    tab().strip_chart().repaint_now();
    EXPECT_TRUE(tab().strip_chart().trace_label(0).endsWith("no answer"));
    EXPECT_TRUE(tab().no_answer_banner().isVisible());
    const QString banner = tab().no_answer_banner().text();
    EXPECT_TRUE(banner.startsWith("TMX7410 at 2Eh on printer port 378h not answering since ")) << banner.toStdString();
    EXPECT_TRUE(banner.endsWith(": retrying")) << banner.toStdString();
    EXPECT_TRUE(tab().no_answer_banner().toolTip().contains("no acknowledge from the device at 2Eh"));
    for (int channel : {0, 1}) EXPECT_FALSE(tab().interrupt_lamp(channel).known());

    tick_at(21.0);
    EXPECT_EQ(points(), 4u);
    EXPECT_TRUE(last().answered);
    EXPECT_THAT(kinds(), testing::ElementsAre(visual::EventKind::link_lost, visual::EventKind::link_restored));
    EXPECT_FALSE(tab().no_answer_banner().isVisible());
    for (int channel : {0, 1}) EXPECT_TRUE(tab().interrupt_lamp(channel).known());
    EXPECT_TRUE(fatal_errors.isEmpty()) << fatal_errors.join('\n').toStdString();
}

// A click that reaches the chip during the silence is told as a failure of the link and the
// program goes on; the same click afterwards works.
TEST_F(DropoutTest, EasySetupDuringTheSilenceIsToldNotFatal) {
    tick_at(15.0);
    QTest::mouseClick(&tab().easy_setup_button(), Qt::LeftButton);
    EXPECT_TRUE(fatal_errors.isEmpty()) << fatal_errors.join('\n').toStdString();
    ASSERT_EQ(link_failures.size(), 1) << link_failures.join('\n').toStdString();
    EXPECT_TRUE(link_failures[0].contains("no acknowledge from the device at 2Eh (address byte 5Ch)"));
    tab().visual_timer().stop();

    tick_at(25.0);
    QTest::mouseClick(&tab().easy_setup_button(), Qt::LeftButton);
    EXPECT_EQ(link_failures.size(), 1);
    EXPECT_EQ(board_chip().peek(0x37), 90);  // Easy Setup's external high limit
}

// A limit dragged while the chip is silent is not taken: the pointer goes back to the limit
// the chip holds, and the program goes on.
TEST_F(DropoutTest, ADragTheChipDidNotTakeLeavesThePointerAtTheChipsLimit) {
    tick_at(15.0);
    const double held = tab().limits_gauge().model().value_of(visual::gauge_item::high_pointer);
    GaugeDrag drag(tab().limits_gauge(), visual::gauge_item::high_pointer);
    drag.move_to(held - 30.0);
    drag.release();
    EXPECT_FALSE(link_failures.isEmpty());
    EXPECT_TRUE(fatal_errors.isEmpty()) << fatal_errors.join('\n').toStdString();
    EXPECT_EQ(tab().limits_gauge().model().value_of(visual::gauge_item::high_pointer), held);
    EXPECT_EQ(board_chip().peek(0x39), uint8_t(held));  // Internal High Limit as it was
}

}  // namespace
}  // namespace evalapp::test
