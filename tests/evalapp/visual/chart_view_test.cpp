// What the strip chart shows of its history: the temperature axis (whole scale, zoom, fit),
// whether it follows the newest reading, the readout as the view moves, the empty chart's
// hint and the legend's switches.

#include <gmock/gmock.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <chrono>

#include "visual/chart_view_bar.h"
#include "visual/qcustomplot_include.h"
#include "visual/strip_chart.h"
#include "visual/trace_visibility.h"
#include "visual/value_axis.h"
#include "visual/value_view.h"

namespace evalapp::visual {
namespace {

// Fits, zooms and drags are all clamped to this range, and a reset returns to it.
const ValueRange kWholeScale{-128, 127};  // the scale the chart was specified with

// The cases pin down fitted_range. The extremes are widened outward to whole degrees with one to
// spare, so 29.5 .. 30.2 becomes 28 .. 32, and a flat stretch such as 30 .. 30 still gets four
// degrees. At an edge of the scale the range is cut off, and 126 .. 127 keeps its four degrees by
// reaching down to 123.
TEST(ValueView, AFitShowsTheDataWithADegreeToSpareInWholeDegreesWithinTheScale) {
    struct Case {
        ValueExtremes shown;
        ValueRange fitted;
    };
    for (const Case& c : {Case{{25, 28}, {24, 29}}, Case{{-5, 22}, {-6, 23}}, Case{{30, 30}, {28, 32}},
                          Case{{29.5, 30.2}, {28, 32}}, Case{{-128, -120}, {-128, -119}},
                          Case{{126, 127}, {123, 127}}, Case{{-128, 127}, kWholeScale}}) {
        EXPECT_EQ(fitted_range(c.shown), c.fitted) << c.shown.low << ".." << c.shown.high;
    }
}

TEST(ValueView, TheUserZoomsAndDragsWithinTheScaleAndAResetShowsItWhole) {
    ValueView view;
    EXPECT_EQ(view.range(), kWholeScale);
    struct Case {
        ValueRange wanted, shown;
        ValueView::Mode mode;
    };
    // user_moved shifts a range that passes an edge back inside while keeping its width, so the
    // 60-degree range -200 .. -140 becomes -128 .. -68. A range wider than the scale becomes the
    // whole scale in full_scale mode. One narrower than two degrees is widened about its centre,
    // so 10 .. 10.5 becomes 9.25 .. 11.25.
    for (const Case& c : {Case{{-20, 40}, {-20, 40}, ValueView::Mode::user},
                          Case{{-200, -140}, {-128, -68}, ValueView::Mode::user},   // dragged past the bottom
                          Case{{100, 160}, {67, 127}, ValueView::Mode::user},       // and the top
                          Case{{-300, 300}, kWholeScale, ValueView::Mode::full_scale},  // zoomed out past both
                          Case{{10, 10.5}, {9.25, 11.25}, ValueView::Mode::user}}) {    // at least two degrees
        EXPECT_EQ(view.user_moved(c.wanted), c.shown) << c.wanted.lower << ".." << c.wanted.upper;
        EXPECT_EQ(view.mode(), c.mode);
    }
    view.reset();
    EXPECT_EQ(view.range(), kWholeScale);
    EXPECT_EQ(view.mode(), ValueView::Mode::full_scale);

    // A fit followed by a refit tracks the new extremes: 25 .. 40 gives 24 .. 41. After reset the
    // mode stays fit, so a refit with no data keeps the whole scale and a refit of 0 .. 5 gives -1
    // .. 6. Once the user has zoomed, a refit no longer moves the range.
    view.fit(ValueExtremes{25, 28});
    view.refit(ValueExtremes{25, 40});
    EXPECT_EQ(view.range(), (ValueRange{24, 41}));
    view.reset();  // a chosen fit stays chosen; the view starts whole
    EXPECT_EQ(view.range(), kWholeScale);
    view.refit(std::nullopt);
    EXPECT_EQ(view.range(), kWholeScale);
    view.refit(ValueExtremes{0, 5});
    EXPECT_EQ(view.range(), (ValueRange{-1, 6}));
    view.user_moved(ValueRange{-10, 10});
    view.refit(ValueExtremes{50, 60});  // a zoom of the user's own stays
    EXPECT_EQ(view.range(), (ValueRange{-10, 10}));
}

// Drives a bare StripChart at the tab's size, shown and exposed, so that pixel positions on the
// plot match its axes.
class ChartView : public testing::Test {
protected:
    void SetUp() override {
        chart.resize(393, 353);  // its size on the tab
        chart.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    }
    // Ticks every millisecond over [from, from + seconds): internal 20, 21, 22 in turn, external -5.
    void feed(double from, double seconds) {
        // feed(0, 2) gives ticks at 0 .. 1.999 s, and feed(200, 1) continues at 200 .. 200.999 s,
        // which is why a following view ends at those times.
        for (long i = 0; i < long(seconds * 1000); ++i) chart.add_tick_at(from + 0.001 * double(i), 20 + int(i % 3), -5);
        chart.repaint_now();
    }
    ValueRange shown_values() {
        const QCPRange r = chart.plot().yAxis->range();
        return ValueRange{r.lower, r.upper};
    }
    QCPRange shown_time() { return chart.plot().xAxis->range(); }
    QToolButton& button(const char* name) {
        auto* found = chart.findChild<QToolButton*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        // When the name is missing, the expectation fails and the first tool button found stands
        // in, so the test goes on after reporting it.
        return found ? *found : *chart.findChild<QToolButton*>();
    }
    QString view_state() { return chart.findChild<QLabel*>(QStringLiteral("chart_view_state"))->text(); }
    // A point left of the plot, on the temperature axis's figures, and one inside the plot.
    QPoint on_value_axis() {
        const QRect inner = chart.plot().axisRect()->rect();
        // Eight pixels left of the axis rect lies on the temperature axis's figures, where the
        // wheel and drags act on the values alone.
        return QPoint(inner.left() - 8, inner.center().y());
    }
    QPoint in_plot() { return chart.plot().axisRect()->rect().center(); }
    void wheel(QPoint at, int steps) {
        // In Qt, 120 units of angle delta make one wheel notch, so `steps` counts notches. As the
        // tests show, positive steps zoom in.
        QWheelEvent event(QPointF(at), QPointF(chart.plot().mapToGlobal(at)), QPoint(), QPoint(0, 120 * steps),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&chart.plot(), &event);
    }
    // The pointer comes to rest at `at` over the plot.
    void point_at(QPoint at) {
        // No button is held, so the plot treats this as hovering, which places the readout.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(chart.plot().mapToGlobal(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&chart.plot(), &move);
    }
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(&chart.plot(), Qt::LeftButton, Qt::NoModifier, from);
        // The midpoint move gives the plot a move with the button held before the release.
        QTest::mouseMove(&chart.plot(), (from + to) / 2);
        QTest::mouseMove(&chart.plot(), to);
        QTest::mouseRelease(&chart.plot(), Qt::LeftButton, Qt::NoModifier, to);
    }
    // The wall-clock time `seconds` after the chart's last reset, as a clock shows it.
    QString wall_clock(double seconds) {
        // The history's origin is the time of the chart's last reset. Adding `seconds` and
        // formatting as HH:mm:ss gives the time the state label is expected to name.
        const auto origin = std::chrono::duration_cast<std::chrono::milliseconds>(
            chart.history().origin().time_since_epoch());
        return QDateTime::fromMSecsSinceEpoch(origin.count() + qint64(seconds * 1000)).toString("HH:mm:ss");
    }
    StripChart chart;
};

// Three notches over the axis make the value range narrower than 200 degrees while the time range
// stays as it was. A 60-pixel drag downward shows higher values, and a 2000-pixel drag stops at
// 127. Over the plot the wheel narrows time alone, and 40 notches outward clamp back to the whole
// scale.
TEST_F(ChartView, TheWheelAndDragsOverTheTemperatureAxisActOnItAloneAndStayWithinTheScale) {
    feed(0, 2);
    EXPECT_EQ(shown_values(), kWholeScale);
    const QCPRange time = shown_time();
    wheel(on_value_axis(), 3);
    const ValueRange zoomed = shown_values();
    EXPECT_LT(zoomed.upper - zoomed.lower, 200);
    EXPECT_EQ(shown_time(), time);

    drag(on_value_axis(), on_value_axis() + QPoint(0, 60));  // the scale moves down: higher values show
    EXPECT_GT(shown_values().upper, zoomed.upper);
    EXPECT_EQ(shown_time(), time);
    drag(on_value_axis(), on_value_axis() + QPoint(0, 2000));
    EXPECT_EQ(shown_values().upper, 127) << "dragged past the top of the scale";

    wheel(in_plot(), 2);  // over the plot: time alone
    EXPECT_LT(shown_time().size(), time.size());
    EXPECT_EQ(shown_values().upper, 127);
    wheel(on_value_axis(), -40);
    EXPECT_EQ(shown_values(), kWholeScale) << "zoomed out past the whole scale";
}

TEST_F(ChartView, FitFollowsTheVisibleTracesAndFullScaleAndAResetShowTheWholeScale) {
    feed(0, 2);
    button("chart_fit_button").click();
    // The ticks span -5 .. 22, so a fit with a degree to spare is -6 .. 23. With the external
    // trace hidden only 20 .. 22 remain, giving 19 .. 23, and a tick of 40 stretches the fit up to
    // 41.
    EXPECT_EQ(shown_values(), (ValueRange{-6, 23}));  // -5 .. 22 with a degree to spare
    chart.traces().set_shown(1, false);
    chart.repaint_now();
    EXPECT_EQ(shown_values(), (ValueRange{19, 23})) << "the hidden external trace no longer counts";
    chart.add_tick_at(2.0, 40, -5);
    chart.repaint_now();
    EXPECT_EQ(shown_values(), (ValueRange{19, 41})) << "a fit keeps up with new readings";
    button("chart_full_scale_button").click();
    EXPECT_EQ(shown_values(), kWholeScale);

    wheel(on_value_axis(), 3);
    ASSERT_NE(shown_values(), kWholeScale);
    // After a user zoom, reset_strip_chart brings the whole scale back.
    chart.reset_strip_chart();
    chart.repaint_now();
    EXPECT_EQ(shown_values(), kWholeScale);
}

TEST_F(ChartView, KeysOnTheChartFitShowTheWholeScaleAndReturnToNow) {
    feed(0, 200);
    // Showing 10 .. 70 s of a 200-second history stops following, so End has something to undo.
    chart.show_time_range(10, 70);
    ASSERT_FALSE(chart.view().following());
    chart.plot().setFocus();
    QTest::keyClick(&chart.plot(), Qt::Key_F);
    EXPECT_EQ(shown_values(), (ValueRange{-6, 23}));
    QTest::keyClick(&chart.plot(), Qt::Key_Home);
    EXPECT_EQ(shown_values(), kWholeScale);
    QTest::keyClick(&chart.plot(), Qt::Key_End);
    EXPECT_TRUE(chart.view().following());
    // Following ends at the newest tick: feed(0, 200) adds its last one at 199999 ms, which is
    // 199.999 s.
    EXPECT_DOUBLE_EQ(shown_time().upper, 199.999);
    const std::string tip = chart.plot().toolTip().toStdString();
    for (const char* said : {"\u00B0C axis", "Fit", "Full scale", "End", "Home", "legend"})
        EXPECT_THAT(tip, testing::HasSubstr(said));
}

TEST_F(ChartView, TheStateSaysFollowingOrPausedAtTheRightEdgesTimeUntilNow) {
    feed(0, 200);
    EXPECT_EQ(view_state(), QStringLiteral("following"));
    EXPECT_FALSE(button("chart_now_button").isEnabled());
    // Dragging the plot 150 pixels to the right pulls older time into view and pauses following.
    // The label then names the wall-clock time of the right edge.
    drag(in_plot(), in_plot() + QPoint(150, 0));  // back in time
    ASSERT_FALSE(chart.view().following());
    chart.repaint_now();
    EXPECT_EQ(view_state(), QStringLiteral("paused at ") + wall_clock(shown_time().upper));
    chart.show_time_range(100, 130);
    EXPECT_EQ(view_state(), QStringLiteral("paused at ") + wall_clock(130));
    feed(200, 1);  // readings go on arriving; the view stays
    // While the view is paused, the new ticks at 200 .. 200.999 s leave the right edge at 130. The
    // Now button then jumps to the newest tick, at 200.999.
    EXPECT_EQ(shown_time().upper, 130);
    button("chart_now_button").click();
    EXPECT_EQ(view_state(), QStringLiteral("following"));
    EXPECT_DOUBLE_EQ(shown_time().upper, 200.999);
}

TEST_F(ChartView, TheReadoutFollowsTheViewUnderAStillPointerAndItsLineGoesWithItsTick) {
    feed(0, 10);
    chart.show_time_range(0.4, 0.6);
    // The pointer is placed at the pixel of t = 0.5 s, and the readout gives that time as
    // "(0:00:00.50". Moving the view by one second under the still pointer turns the same pixel
    // into 1.5 s.
    point_at(QPoint(int(chart.plot().xAxis->coordToPixel(0.5)), in_plot().y()));
    EXPECT_THAT(chart.readout().toStdString(), testing::HasSubstr("(0:00:00.50"));
    chart.show_time_range(1.4, 1.6);  // the view moves, the pointer stays
    EXPECT_THAT(chart.readout().toStdString(), testing::HasSubstr("(0:00:01.50"));
    EXPECT_TRUE(chart.cursor_shown());

    QEvent leave(QEvent::Leave);
    // Leaving the plot hides the line. show_readout_at puts it back at 1.5 s, and a view of 5 .. 6
    // s, which leaves out that tick, must hide it again.
    QApplication::sendEvent(&chart.plot(), &leave);
    EXPECT_FALSE(chart.cursor_shown());
    chart.show_readout_at(1.5);
    ASSERT_TRUE(chart.cursor_shown());
    chart.show_time_range(5, 6);
    EXPECT_FALSE(chart.cursor_shown()) << "the dashed line stayed after its tick left the view";
}

TEST_F(ChartView, TheEmptyChartSaysHowPlottingStarts) {
    chart.repaint_now();
    ASSERT_TRUE(chart.empty_hint_shown());
    QString hint;
    // The hint is gathered from every text item on the plot, so its wording may be split over
    // several items.
    for (int i = 0; i < chart.plot().itemCount(); ++i)
        if (auto* text = qobject_cast<QCPItemText*>(chart.plot().item(i))) hint += text->text();
    for (const char* said : {"Internal", "External", "Easy Setup"}) EXPECT_TRUE(hint.contains(said)) << said;
    // Ten ticks (0.01 s) are enough to remove the hint, and a reset brings it back.
    feed(0, 0.01);
    EXPECT_FALSE(chart.empty_hint_shown());
    chart.reset_strip_chart();
    chart.repaint_now();
    EXPECT_TRUE(chart.empty_hint_shown());
}

TEST_F(ChartView, AClickOnALegendEntryHidesItsTraceAndAnotherShowsIt) {
    feed(0, 1);
    QCPLegend& legend = *chart.plot().legend;
    // For each trace in turn, clicking its legend entry hides the trace and greys its text while
    // the other trace stays shown. A second click shows it again and turns the text back to black.
    for (int trace : {0, 1}) {
        SCOPED_TRACE(trace);
        QCPAbstractLegendItem* entry = legend.itemWithPlottable(chart.plot().graph(trace));
        ASSERT_TRUE(entry);
        QTest::mouseClick(&chart.plot(), Qt::LeftButton, Qt::NoModifier, entry->rect().center());
        EXPECT_FALSE(chart.plot().graph(trace)->visible());
        EXPECT_TRUE(chart.plot().graph(1 - trace)->visible());
        EXPECT_NE(entry->textColor(), QColor(Qt::black)) << "a hidden trace's entry looks off";
        QTest::mouseClick(&chart.plot(), Qt::LeftButton, Qt::NoModifier, entry->rect().center());
        EXPECT_TRUE(chart.plot().graph(trace)->visible());
        EXPECT_EQ(entry->textColor(), QColor(Qt::black));
    }
}

// Chart preferences outlive the chart: a new one (the next run) starts as the user left it.
TEST_F(ChartView, HiddenTracesAndAFitAreRememberedForTheNextChart) {
    feed(0, 1);
    // Hiding the external trace and choosing Fit on `chart` must carry over to StripChart objects
    // made afterwards, so these preferences are kept outside the chart object.
    QTest::mouseClick(&chart.plot(), Qt::LeftButton, Qt::NoModifier,
                      chart.plot().legend->itemWithPlottable(chart.plot().graph(1))->rect().center());
    button("chart_fit_button").click();
    StripChart next;
    EXPECT_FALSE(next.plot().graph(1)->visible());
    EXPECT_TRUE(next.plot().graph(0)->visible());
    EXPECT_EQ(next.value_axis().view().mode(), ValueView::Mode::fit);
    // The new chart has no ticks yet, so even though its mode is fit, its range is the whole
    // scale.
    EXPECT_EQ(next.plot().yAxis->range(), QCPRange(-128, 127)) << "nothing to fit yet";
    // Full scale is clicked on the first chart, and a chart made after that starts in full_scale
    // mode.
    button("chart_full_scale_button").click();
    StripChart after_full_scale;
    EXPECT_EQ(after_full_scale.value_axis().view().mode(), ValueView::Mode::full_scale);
}

}  // namespace
}  // namespace evalapp::visual

namespace evalapp::visual {
namespace {

// Older ticks go to a spill file in the cache folder; when that cannot be written they stay in
// memory, and the tab says so, with the reason, until a reset starts a new history.
TEST(HistoryStorage, TheTabSaysWhenTheHistoryCanOnlyStayInMemory) {
    // A fresh scratch folder holds a plain file named not-a-folder. Pointing the cache home at
    // that file means the spill folder cannot be created below it, and the system reports "Not a
    // directory".
    const QString scratch = QString::fromStdString(testing::TempDir()) + QStringLiteral("history-storage");
    QDir(scratch).removeRecursively();
    QDir().mkpath(scratch);
    QFile blocker(scratch + QStringLiteral("/not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    struct Case {
        const char* what;
        QString cache_home;
        bool memory_only;
        QString said;
    } cases[] = {
        {"a cache folder that works", scratch + QStringLiteral("/cache"), false, QString()},
        {"a cache folder below a file", blocker.fileName(), true, QStringLiteral("Not a directory")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The variable is set before the chart is constructed, so that chart's spill file is
        // placed below c.cache_home.
        qputenv("XDG_CACHE_HOME", c.cache_home.toUtf8());
        StripChart chart;
        // This makes enough ticks that older blocks must leave memory, so the cache folder is
        // actually written.
        for (int i = 0; i < 10 * 16384 + 1; ++i) chart.add_tick_at(i * 0.5, 25, 30);  // ten blocks and one tick
        EXPECT_EQ(!chart.memory_only_label().isHidden(), c.memory_only);
        if (c.memory_only) {
            EXPECT_TRUE(chart.memory_only_label().text().startsWith(QStringLiteral("History in memory only: cannot write ")))
                << chart.memory_only_label().text().toStdString();
            EXPECT_TRUE(chart.memory_only_label().text().contains(c.cache_home));
            EXPECT_TRUE(chart.memory_only_label().text().endsWith(c.said));
        }
        // A reset starts a new history and hides the memory-only notice in both cases.
        chart.reset_strip_chart();
        EXPECT_TRUE(chart.memory_only_label().isHidden());
    }
    qunsetenv("XDG_CACHE_HOME");
    QDir(scratch).removeRecursively();
}

}  // namespace
}  // namespace evalapp::visual
