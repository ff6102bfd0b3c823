// The main window at any size: it opens as drawn, grows and is maximised with the strip chart
// and the gauge growing, and comes back where the user left it.

#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "main_form_fixture.h"
#include "ui/twips.h"
#include "visual/fan_slider.h"
#include "visual/limits_gauge.h"
#include "visual/strip_chart.h"
#include "visual/visual_tab.h"

namespace evalapp::test {
namespace {

// Fixture for the window-size tests, giving access to the Visual Display tab and a way to resize
// the form.
class WindowSize : public MainFormTest {
protected:
    visual::VisualTab& tab() { return form().visual_tab(); }
    // The gauge's length of 32 degrees on screen.
    int gauge_pixels_per_division() {
        const visual::LimitsGauge& gauge = tab().limits_gauge();
        // Screen y grows downward, so the handle at 0 lies below the handle at 32 and the
        // difference is a positive pixel count.
        return gauge.handle_position(0).y() - gauge.handle_position(32).y();
    }
    void resize_to(QSize size) {
        form().resize(size);
        // The short wait lets the resize be processed. The assertion fails if the form did not
        // take the requested size, for example because it was clamped.
        QTest::qWait(1);
        ASSERT_EQ(form().size(), size);
    }
};

// Where the Visual Display tab was drawn (left, top, width, height in twips on the tab
// control, whose header takes the first 360).
struct Drawn {
    const char* name;
    QWidget& (*control)(visual::VisualTab&);
    QRect twips;
};
// Each row names a control, gives a function that picks it out of the tab, and the rectangle in
// twips where it was drawn.
const Drawn kDrawn[] = {
    {"fan slider", [](visual::VisualTab& t) -> QWidget& { return t.analog_output_slider(); }, {120, 960, 495, 4575}},
    {"limits gauge", [](visual::VisualTab& t) -> QWidget& { return t.limits_gauge(); }, {720, 480, 1185, 5055}},
    {"Bargraph frame", [](visual::VisualTab& t) -> QWidget& { return t.bargraph_frame(); }, {2040, 480, 1575, 855}},
    {"empty frame", [](visual::VisualTab& t) -> QWidget& { return t.empty_frame(); }, {2040, 1440, 1575, 3615}},
    {"Easy Setup", [](visual::VisualTab& t) -> QWidget& { return t.easy_setup_button(); }, {2040, 5160, 1575, 375}},
    {"strip chart", [](visual::VisualTab& t) -> QWidget& { return t.strip_chart(); }, {3720, 360, 5895, 5295}},
};

// Converts a twips rectangle into the pixel rectangle on the tab page, using tab_page_rect.
QRect on_page(const QRect& twips) { return ui::tab_page_rect(twips.x(), twips.y(), twips.width(), twips.height()); }

TEST_F(WindowSize, OpensAtItsDesignedSizeWithEveryControlWhereItWasDrawn) {
    show_form();
    switch_to_tab(2);
    EXPECT_EQ(form().size(), QSize(648, 384));  // 9720 x 5760 twips
    EXPECT_EQ(form().minimumSize(), QSize(648, 384));
    // The maximum width above 4000 shows that the window can grow beyond its designed size.
    EXPECT_GT(form().maximumSize().width(), 4000);
    for (const Drawn& d : kDrawn) EXPECT_EQ(d.control(tab()).geometry(), on_page(d.twips)) << d.name;
}

TEST_F(WindowSize, ALargerWindowGrowsTheChartAndScalesTheGaugeAndBackAgain) {
    show_form();
    switch_to_tab(2);
    const int designed_division = gauge_pixels_per_division();
    const QRect designed_chart = tab().strip_chart().geometry();
    struct Case {
        QSize window;
        double gauge_growth_at_least;
    };
    for (const Case& c : {Case{{1280, 800}, 1.8}, Case{{1920, 1080}, 2.6}, Case{{1920, 400}, 1.0}}) {
        SCOPED_TRACE(testing::Message() << c.window.width() << " x " << c.window.height());
        resize_to(c.window);
        const QRect chart = tab().strip_chart().geometry();
        // Example: at 1280 x 800 the window has grown by 632 x 416, so the chart must be at least
        // 408 pixels taller and 474 pixels wider than designed. The 1920 x 400 case grows the
        // height by only 16, and there the gauge may not shrink (growth at least 1.0).
        const QSize grown = c.window - QSize(648, 384);
        EXPECT_GE(chart.height(), designed_chart.height() + grown.height() - 8);
        EXPECT_GE(chart.width(), designed_chart.width() + grown.width() * 3 / 4);
        EXPECT_LE(chart.right(), tab().width()) << "the chart leaves the tab";
        EXPECT_GE(gauge_pixels_per_division(), designed_division * c.gauge_growth_at_least);
        EXPECT_FALSE(tab().limits_gauge().geometry().intersects(tab().bargraph_frame().geometry()));
        EXPECT_FALSE(tab().bargraph_frame().geometry().intersects(chart));
        EXPECT_LE(tab().easy_setup_button().geometry().bottom(), tab().height());
    }
    resize_to(QSize(648, 384));
    // After returning to the designed size, every control must be back exactly where it was drawn.
    for (const Drawn& d : kDrawn) EXPECT_EQ(d.control(tab()).geometry(), on_page(d.twips)) << d.name;
}

// The pages drawn at fixed places keep their contents together in the middle of a larger
// window: the space either side grows alike.
TEST_F(WindowSize, TheOtherPagesKeepTheirContentsInTheMiddle) {
    show_form();
    for (int page : {0, 1}) {
        SCOPED_TRACE(page);
        switch_to_tab(page);
        QWidget& shown = *form().tabs().currentWidget();
        // The contents are the bounding rectangle of the page's visible direct children. The right
        // and bottom margins subtract 1 because QRect::right() and bottom() return the last pixel
        // inside the rectangle.
        const auto margins = [&] {
            QRect contents;
            for (QWidget* child : shown.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (child->isVisible()) contents |= child->geometry();
            return QMargins(contents.left(), contents.top(), shown.width() - 1 - contents.right(),
                            shown.height() - 1 - contents.bottom());
        };
        resize_to(QSize(648, 384));
        const QMargins drawn = margins();
        resize_to(QSize(1280, 800));
        const QMargins grown = margins();
        // At 1280 x 800 the page gains 632 pixels of width, so half of that on each side puts the
        // left margin about 316 pixels further in, well over 200.
        EXPECT_GT(grown.left(), drawn.left() + 200);
        EXPECT_GT(grown.top(), drawn.top() + 100);
        // As drawn, give or take the few pixels of margin the drawing had below and right.
        EXPECT_NEAR(grown.left() - grown.right(), drawn.left() - drawn.right(), 8);
        EXPECT_NEAR(grown.top() - grown.bottom(), drawn.top() - drawn.bottom(), 8);
    }
}

TEST_F(WindowSize, CanBeMaximised) {
    // The maximise button flag is checked before the window is shown.
    EXPECT_TRUE(form().windowFlags() & Qt::WindowMaximizeButtonHint);
    show_form();
    switch_to_tab(2);
    form().showMaximized();
    QTest::qWait(20);
    EXPECT_TRUE(form().isMaximized());
    EXPECT_GT(tab().strip_chart().width(), 393);
}

TEST_F(WindowSize, TheNextWindowOpensWhereAndAsLargeAsTheLastWasClosed) {
    show_form();
    resize_to(QSize(900, 600));
    form().move(30, 40);
    // The geometry is captured before close, then compared with that of a fresh window built on
    // the same library.
    const QRect left = form().geometry();
    form().close();
    mainwin::MainForm next(library());
    next.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
    EXPECT_EQ(next.geometry(), left);
}

TEST_F(WindowSize, TheGaugeCaptionWritesDegreesAsTheLegendDoes) {
    // 0x1C is 28 in decimal, so the gauge caption must read 28 followed by the degree sign and C.
    board_chip().poke(sim::tmx7410::kInternalTemp, 0x1C);
    show_form();
    switch_to_tab(2);
    EXPECT_EQ(tab().limits_gauge().model().caption(), QStringLiteral("28 \u00B0C"));
}

}  // namespace
}  // namespace evalapp::test
