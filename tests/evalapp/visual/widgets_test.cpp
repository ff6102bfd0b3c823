// The tab's own widgets on their own: which user actions the gauge and the slider report,
// and the strip chart's repaints, resets and exports.

#include <gmock/gmock.h>

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>
#include "visual/qcustomplot_include.h"

#include "virtual_machine.h"
#include "visual/fan_slider.h"
#include "visual/limits_gauge.h"
#include "visual/strip_chart.h"

namespace evalapp::visual {
namespace {

// The spies are members, connected before SetUp runs; SetUp's values come from code, which reports
// nothing, so each test starts with empty spies and pointers at 0 and 60.
class GaugeWidget : public testing::Test {
protected:
    void SetUp() override {
        gauge.resize(79, 337);
        gauge.show();
        gauge.set_current_item(gauge_item::low_pointer);
        gauge.set_item_value(0);
        gauge.set_current_item(gauge_item::high_pointer);
        gauge.set_item_value(60);
    }
    LimitsGauge gauge;
    QSignalSpy moved{&gauge, &LimitsGauge::pointer_moved};
    QSignalSpy released{&gauge, &LimitsGauge::pointer_released};
};

TEST_F(GaugeWidget, ADragReportsEveryStepAndOneReleaseInWholeDegrees) {
    QTest::mousePress(&gauge, Qt::LeftButton, Qt::NoModifier, gauge.pointer_handle(gauge_item::low_pointer));
    // Each move lands on the handle's position for a whole value, so every step is reported: three
    // moves give three pointer_moved signals.
    for (double value : {-3.0, -7.0, -10.0}) QTest::mouseMove(&gauge, gauge.handle_position(value));
    QTest::mouseRelease(&gauge, Qt::LeftButton, Qt::NoModifier, gauge.handle_position(-10));
    ASSERT_EQ(moved.count(), 3);
    EXPECT_EQ(moved.at(2), (QList<QVariant>{gauge_item::low_pointer, -10.0}));
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released.at(0), (QList<QVariant>{gauge_item::low_pointer, -10.0}));
    // The dragged pointer becomes both the current item and the one the arrow keys move.
    EXPECT_EQ(gauge.current_item(), gauge_item::low_pointer);
    EXPECT_EQ(gauge.keyboard_pointer(), gauge_item::low_pointer);
}

TEST_F(GaugeWidget, APressWithoutAMoveOrAwayFromThePointersReportsNothing) {
    // A click on the high pointer's handle with no move in between must report nothing.
    QTest::mouseClick(&gauge, Qt::LeftButton, Qt::NoModifier, gauge.pointer_handle(gauge_item::high_pointer));
    // Eight pixels left of centre is on the bar, not on a handle; a press there followed by a
    // 30-pixel move must not drag the high pointer.
    const QPoint bar_middle(gauge.width() / 2 - 8, gauge.height() / 2);
    QTest::mousePress(&gauge, Qt::LeftButton, Qt::NoModifier, bar_middle);
    QTest::mouseMove(&gauge, bar_middle + QPoint(0, 30));
    QTest::mouseRelease(&gauge, Qt::LeftButton, Qt::NoModifier, bar_middle + QPoint(0, 30));
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(released.count(), 0);
    EXPECT_EQ(gauge.model().value_of(gauge_item::high_pointer), 60);
}

TEST_F(GaugeWidget, ValuesFromCodeReportNothingAndStayOnTheScale) {
    gauge.set_current_item(gauge_item::low_pointer);
    // Values beyond the scale are clamped to -128..127: -300 becomes -128 and 500 becomes 127.
    gauge.set_item_value(-300);
    gauge.set_bar_value(500);
    EXPECT_EQ(moved.count() + released.count(), 0);
    EXPECT_EQ(gauge.item_value(), -128);
    EXPECT_EQ(gauge.model().bar_value(), 127);
}

TEST_F(GaugeWidget, ADragBeyondTheScaleStopsAtItsEnd) {
    // Fifty pixels above the widget lies beyond the scale's top, so the pointer stops at 127 and
    // the release reports 127.
    const QPoint above_the_widget(gauge.pointer_handle(gauge_item::high_pointer).x(), -50);
    QTest::mousePress(&gauge, Qt::LeftButton, Qt::NoModifier, gauge.pointer_handle(gauge_item::high_pointer));
    QTest::mouseMove(&gauge, above_the_widget);
    QTest::mouseRelease(&gauge, Qt::LeftButton, Qt::NoModifier, above_the_widget);
    EXPECT_EQ(gauge.model().value_of(gauge_item::high_pointer), 127);
    EXPECT_EQ(released.at(0).at(1).toDouble(), 127.0);
}

TEST_F(GaugeWidget, AnArrowKeyIsAWholeMoveOfTheChosenPointer) {
    struct Case {
        Qt::Key key;
        int item;
        double value;
    };
    // Item 0 marks a key that only chooses a pointer. Up moves the high pointer 60 to 61; Left
    // chooses the low one; Down takes it 0 to -1; Right chooses the high one; Down returns it to
    // 60.
    const Case cases[] = {{Qt::Key_Up, gauge_item::high_pointer, 61}, {Qt::Key_Left, 0, 0},
                          {Qt::Key_Down, gauge_item::low_pointer, -1}, {Qt::Key_Right, 0, 0},
                          {Qt::Key_Down, gauge_item::high_pointer, 60}};
    int moves = 0;
    for (const Case& c : cases) {
        QTest::keyClick(&gauge, c.key);
        if (c.item == 0) continue;  // choosing a pointer moves nothing
        ++moves;
        ASSERT_EQ(moved.count(), moves);
        // A key move is whole: one moved and one released signal per press.
        ASSERT_EQ(released.count(), moves);
        EXPECT_EQ(released.last(), (QList<QVariant>{c.item, c.value}));
    }
    gauge.set_current_item(gauge_item::high_pointer);
    gauge.set_item_value(127);
    QTest::keyClick(&gauge, Qt::Key_Up);  // already at the top
    // A key that cannot move the pointer reports nothing.
    EXPECT_EQ(moved.count(), moves);
}

class SliderWidget : public testing::Test {
protected:
    FanSlider slider;
    QSignalSpy dragged{&slider, &FanSlider::value_dragged};
    QSignalSpy released{&slider, &FanSlider::value_released};
};

TEST_F(SliderWidget, ADragReportsEveryStepAndTheReleaseOnce) {
    // Holding the slider down and setting positions imitates a drag: each position is one
    // value_dragged.
    slider.setSliderDown(true);
    for (int position : {10, 64, 128}) slider.setSliderPosition(position);
    slider.setSliderDown(false);
    EXPECT_EQ(dragged.count(), 3);
    EXPECT_EQ(dragged.last().at(0).toInt(), 128);
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released.at(0).at(0).toInt(), 128);
    EXPECT_EQ(slider.value(), 128);
}

TEST_F(SliderWidget, KeysAndWheelAreWholeMovesAndCodeIsNone) {
    slider.setValue(127);
    slider.setSliderDown(true);
    // A grab and a release with no move in between report nothing.
    slider.setSliderDown(false);  // grabbed and let go unmoved
    EXPECT_EQ(dragged.count() + released.count(), 0);
    // From 127, Up steps 1 to 128, PageUp steps 16 to 144, and End goes to 255; the second End
    // changes nothing and reports nothing, so each signal fires three times.
    QTest::keyClick(&slider, Qt::Key_Up);
    QTest::keyClick(&slider, Qt::Key_PageUp);
    QTest::keyClick(&slider, Qt::Key_End);
    QTest::keyClick(&slider, Qt::Key_End);  // already at the end
    EXPECT_EQ(dragged.count(), 3);
    ASSERT_EQ(released.count(), 3);
    EXPECT_EQ(released.at(0).at(0).toInt(), 128);
    EXPECT_EQ(released.at(1).at(0).toInt(), 144);
    EXPECT_EQ(released.at(2).at(0).toInt(), 255);
}

TEST(FanDrive, IsShownAsTheByteAndAsAPercentage) {
    // The byte on the first line, then its whole share of 255 as a percentage: 1 gives 0 %, 128
    // gives 50 %.
    const std::pair<int, const char*> cases[] = {{0, "0\n0 %"}, {1, "1\n0 %"}, {128, "128\n50 %"}, {255, "255\n100 %"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(fan_drive_text(value), QString::fromLatin1(text));
}

class ChartWidget : public testing::Test {
protected:
    void SetUp() override {
        // At the size it has on the tab, so the axis pixel positions used below match the real
        // layout.
        chart.resize(393, 353);  // its size on the tab
        chart.show();
        QCoreApplication::processEvents();  // laid out, as before a user can point at it
    }
    // `seconds` of ticks every millisecond from `from` on, with a spike at `spike_at`.
    void feed(double from, double seconds, double spike_at = -1) {
        // seconds*1000 ticks: feed(0, 3) gives 3000 ticks, 0.000 to 2.999. The internal value
        // cycles 20, 21, 22 and the external one is always -5.
        for (long i = 0; i < long(seconds * 1000); ++i) {
            const double t = from + 0.001 * double(i);
            // The spike is matched within 1e-9 because from + 0.001*i is not exact in floating
            // point.
            chart.add_tick_at(t, std::abs(t - spike_at) < 1e-9 ? 100 : 20 + int(i % 3), -5);
        }
    }
    std::vector<double> drawn_values(int trace) { return chart.drawn().traces[std::size_t(trace)].value; }
    StripChart chart;
    // afterReplot counts real replots, not requests for one.
    QSignalSpy replots{&chart.plot(), &QCustomPlot::afterReplot};
};

TEST_F(ChartWidget, TicksArrivingTogetherGiveOneRepaint) {
    // The initial replot and any pending repaint are flushed before the spy is cleared, so only
    // the replots caused by the ticks are counted.
    QCoreApplication::processEvents();  // the plot's own first replot
    chart.repaint_now();
    replots.clear();
    for (int i = 0; i < 500; ++i) chart.add_tick_at(0.001 * i, 20, 21);
    // Adding ticks does not replot at once; it only marks a repaint as pending.
    EXPECT_EQ(replots.count(), 0);
    // Waits at most 200 × 5 ms for the pending repaint to be carried out.
    for (int wait = 0; wait < 200 && chart.repaint_pending(); ++wait) QTest::qWait(5);
    QCoreApplication::processEvents();
    EXPECT_EQ(replots.count(), 1);
    EXPECT_EQ(chart.plot().graphCount(), 3);  // both temperatures and the fan drive
    EXPECT_EQ(chart.history().size(), 500u);
}

// Old data is summarised for drawing, never thinned: zooming in on it shows every tick again.
TEST_F(ChartWidget, ZoomingIntoOldDataShowsTheRealPoints) {
    // 200,000 ticks, 0.000 to 199.999, with the internal value 100 only at 5.000.
    feed(0.0, 200.0, 5.0);  // 200 s; a one-tick spike at 5 s
    chart.repaint_now();
    // The view follows the newest tick, showing the default span up to it.
    EXPECT_DOUBLE_EQ(chart.plot().xAxis->range().upper, 199.999);
    EXPECT_NEAR(chart.plot().xAxis->range().size(), TimeView::kDefaultSpan, 1e-9);
    chart.show_time_range(0.0, 200.0);
    EXPECT_FALSE(chart.drawn().full_resolution);
    EXPECT_GE(chart.drawn().level, 0);
    // Drawn from a summarised level, the lone spike still appears because extremes are kept.
    EXPECT_THAT(drawn_values(0), testing::Contains(100.0));
    // The half-millisecond edges fall between ticks; a chosen range also stops the view following
    // new ticks.
    chart.show_time_range(4.9795, 5.0295);
    EXPECT_TRUE(chart.drawn().full_resolution);
    const std::vector<double> values = drawn_values(0);
    EXPECT_EQ(values.size(), 52u);  // 4.980 .. 5.029 and one either side
    EXPECT_THAT(values, testing::Contains(100.0));
    EXPECT_DOUBLE_EQ(chart.drawn().traces[0].time.front(), 4.979);
    EXPECT_FALSE(chart.view().following());
}

TEST_F(ChartWidget, ResetClearsBothTracesAndTheViewAndTimeStartsAtTheFirstPoint) {
    for (int i = 0; i < 100; ++i) chart.add_tick_at(i, 30, 31);
    chart.repaint_now();
    // Moving the axis by hand takes the view out of following mode.
    chart.plot().xAxis->setRange(10, 10 + TimeView::kDefaultSpan);  // as a drag back would
    EXPECT_FALSE(chart.view().following());
    chart.reset_strip_chart();
    chart.repaint_now();
    EXPECT_TRUE(chart.view().following());
    EXPECT_EQ(chart.history().size(), 0u);
    for (int g = 0; g < chart.plot().graphCount(); ++g) EXPECT_TRUE(chart.plot().graph(g)->data()->isEmpty());
    EXPECT_EQ(chart.trace_label(0), QStringLiteral("Internal Temperature ="));
    chart.add_tick_at(7.25, 30, 31);
    chart.repaint_now();
    // After a reset, time starts at the first new tick rather than at 0.
    EXPECT_EQ(chart.plot().xAxis->range().lower, 7.25);
    EXPECT_EQ(chart.trace_label(0), QStringLiteral("Internal Temperature = 30 \u00B0C"));
}

TEST_F(ChartWidget, LegendAndTitleSitOutsideThePlotWithUnitsOnTheAxes) {
    EXPECT_EQ(chart.title(), QStringLiteral("Temperature"));
    // The y range matches the gauge's -128..127 scale.
    EXPECT_EQ(chart.plot().yAxis->range(), QCPRange(-128, 127));
    EXPECT_EQ(chart.plot().yAxis->label(), QStringLiteral("\u00B0C"));
    EXPECT_THAT(chart.plot().xAxis->label().toStdString(), testing::HasSubstr("h m s"));
    const auto ticker = chart.plot().xAxis->ticker().dynamicCast<QCPAxisTickerTime>();
    ASSERT_TRUE(ticker);
    EXPECT_EQ(ticker->timeFormat(), QStringLiteral("%h %m %s"));
    chart.repaint_now();
    // The legend's rectangle must not overlap the plot area.
    EXPECT_FALSE(chart.plot().legend->outerRect().intersects(chart.plot().axisRect()->rect()));
    EXPECT_GT(chart.plot().legend->outerRect().height(), 0);
    EXPECT_THAT(chart.plot().toolTip().toStdString(), testing::HasSubstr("wheel"));
    EXPECT_THAT(chart.plot().toolTip().toStdString(), testing::Not(testing::HasSubstr("arrows")));
}

TEST_F(ChartWidget, AStoppedChipIsANoteNotDottedTraces) {
    // Clearing the title stands for a stopped chip: a note asking for START is shown, while the
    // traces keep their solid pens.
    chart.clear_title();
    EXPECT_EQ(chart.title(), QString());
    EXPECT_TRUE(chart.stopped_note_shown());
    EXPECT_THAT(chart.heading().toStdString(), testing::HasSubstr("START"));
    for (int g = 0; g < chart.plot().graphCount(); ++g) EXPECT_EQ(chart.plot().graph(g)->pen().style(), Qt::SolidLine);
    chart.chip_started();
    EXPECT_FALSE(chart.stopped_note_shown());
    // chip_started hides the note but does not bring the cleared title back.
    EXPECT_EQ(chart.heading(), QString());  // the title stays cleared
}

TEST_F(ChartWidget, TheReadoutGivesTimeAndBothValuesUnderThePointer) {
    feed(0.0, 2.0, 1.0);
    chart.repaint_now();
    EXPECT_EQ(chart.readout(), QStringLiteral("Point at the plot to read its values"));
    // 1.0002 lies nearest the tick at 1.000, the spike, so the internal value reads 100 and the
    // external -5.
    chart.show_readout_at(1.0002);
    EXPECT_THAT(chart.readout().toStdString(), testing::HasSubstr("(0:00:01.000)"));
    EXPECT_THAT(chart.readout().toStdString(), testing::HasSubstr("Internal 100 \u00B0C"));
    EXPECT_THAT(chart.readout().toStdString(), testing::HasSubstr("External -5 \u00B0C"));
    chart.show_time_range(0.4, 0.6);
    // After zooming to 0.4–0.6, a real mouse move over the x pixel for 0.5 must update the
    // readout, as a pointer would.
    const QPoint at(int(chart.plot().xAxis->coordToPixel(0.5)), chart.plot().axisRect()->center().y());
    QTest::mouseMove(&chart.plot(), at);
    EXPECT_THAT(chart.readout().toStdString(), testing::HasSubstr("(0:00:00.50"));
}

QStringList file_lines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Lines come back with empty parts skipped, so a trailing newline adds no line; a file that
    // won't open gives an empty list.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST_F(ChartWidget, ExportsEveryTickOrTheShownStretchAsCsvAndTheChartAsPng) {
    feed(0.0, 3.0);
    const QString csv = QString::fromStdString(vela::test::scratch_path("chart.csv"));
    const QString png = QString::fromStdString(vela::test::scratch_path("chart.png"));
    ASSERT_TRUE(chart.export_csv(csv));
    QStringList lines = file_lines(csv);
    // One header line plus 3000 ticks.
    EXPECT_EQ(lines.size(), 3001);
    EXPECT_THAT(lines.at(0).toStdString(), testing::HasSubstr("internal temperature (\u00B0C)"));
    EXPECT_THAT(lines.at(3000).toStdString(), testing::EndsWith(",2.999000,22,-5,0,0x00,ok"));  // 20 + 2999 % 3
    // 0.9995 to 1.4995 holds ticks 1.000 to 1.499: 500 rows, with no extra tick at either edge,
    // unlike the drawn traces.
    chart.show_time_range(0.9995, 1.4995);
    ASSERT_TRUE(chart.export_visible_csv(csv));
    lines = file_lines(csv);
    EXPECT_EQ(lines.size(), 1 + 500);
    EXPECT_THAT(lines.at(1).toStdString(), testing::HasSubstr(",1.000000,"));
    ASSERT_TRUE(chart.export_png(png));
    EXPECT_EQ(QImage(png).width(), chart.plot().width());
    // Both exports return false when the folder does not exist.
    EXPECT_FALSE(chart.export_csv(QStringLiteral("/nonexistent-folder/chart.csv")));
    EXPECT_FALSE(chart.export_png(QStringLiteral("/nonexistent-folder/chart.png")));
}

TEST_F(ChartWidget, RecordingStreamsTicksAndShowsItsState) {
    const QString csv = QString::fromStdString(vela::test::scratch_path("recorded.csv"));
    EXPECT_EQ(chart.recording_status(), QStringLiteral("Not recording"));
    ASSERT_TRUE(chart.start_recording(csv));
    feed(0.0, 0.005);
    // Header plus five rows, written tick by tick with no repaint in between.
    EXPECT_EQ(file_lines(csv).size(), 6);  // written as they came, before any repaint
    chart.repaint_now();
    auto* status = chart.findChild<QLabel*>(QStringLiteral("chart_record_status"));
    auto* button = chart.findChild<QToolButton*>(QStringLiteral("chart_record_button"));
    ASSERT_TRUE(status && button);
    // The status names the file without its folder and counts the ticks recorded.
    EXPECT_EQ(status->text(), QStringLiteral("\u25CF Recording to recorded.csv: 5 ticks"));
    EXPECT_TRUE(button->isChecked());
    chart.stop_recording();
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(status->text(), QStringLiteral("Not recording"));
}

}  // namespace
}  // namespace evalapp::visual

