// The tab's own widgets on their own: which user actions the gauge and the slider report,
// and the strip chart's repaints, resets and exports.

#include <gmock/gmock.h>

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include "visual/qcustomplot_include.h"

#include "virtual_machine.h"
#include "visual/fan_slider.h"
#include "visual/limits_gauge.h"
#include "visual/strip_chart.h"

namespace evalapp::visual {
namespace {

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
    for (double value : {-3.0, -7.0, -10.0}) QTest::mouseMove(&gauge, gauge.handle_position(value));
    QTest::mouseRelease(&gauge, Qt::LeftButton, Qt::NoModifier, gauge.handle_position(-10));
    ASSERT_EQ(moved.count(), 3);
    EXPECT_EQ(moved.at(2), (QList<QVariant>{gauge_item::low_pointer, -10.0}));
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released.at(0), (QList<QVariant>{gauge_item::low_pointer, -10.0}));
    EXPECT_EQ(gauge.current_item(), gauge_item::low_pointer);
    EXPECT_EQ(gauge.keyboard_pointer(), gauge_item::low_pointer);
}

TEST_F(GaugeWidget, APressWithoutAMoveOrAwayFromThePointersReportsNothing) {
    QTest::mouseClick(&gauge, Qt::LeftButton, Qt::NoModifier, gauge.pointer_handle(gauge_item::high_pointer));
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
    gauge.set_item_value(-300);
    gauge.set_bar_value(500);
    EXPECT_EQ(moved.count() + released.count(), 0);
    EXPECT_EQ(gauge.item_value(), -128);
    EXPECT_EQ(gauge.model().bar_value(), 127);
}

TEST_F(GaugeWidget, ADragBeyondTheScaleStopsAtItsEnd) {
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
    const Case cases[] = {{Qt::Key_Up, gauge_item::high_pointer, 61}, {Qt::Key_Left, 0, 0},
                          {Qt::Key_Down, gauge_item::low_pointer, -1}, {Qt::Key_Right, 0, 0},
                          {Qt::Key_Down, gauge_item::high_pointer, 60}};
    int moves = 0;
    for (const Case& c : cases) {
        QTest::keyClick(&gauge, c.key);
        if (c.item == 0) continue;  // choosing a pointer moves nothing
        ++moves;
        ASSERT_EQ(moved.count(), moves);
        ASSERT_EQ(released.count(), moves);
        EXPECT_EQ(released.last(), (QList<QVariant>{c.item, c.value}));
    }
    gauge.set_current_item(gauge_item::high_pointer);
    gauge.set_item_value(127);
    QTest::keyClick(&gauge, Qt::Key_Up);  // already at the top
    EXPECT_EQ(moved.count(), moves);
}

class SliderWidget : public testing::Test {
protected:
    FanSlider slider;
    QSignalSpy dragged{&slider, &FanSlider::value_dragged};
    QSignalSpy released{&slider, &FanSlider::value_released};
};

TEST_F(SliderWidget, ADragReportsEveryStepAndTheReleaseOnce) {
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
    slider.setSliderDown(false);  // grabbed and let go unmoved
    EXPECT_EQ(dragged.count() + released.count(), 0);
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

class ChartWidget : public testing::Test {
protected:
    StripChart chart;
    QSignalSpy replots{&chart.plot(), &QCustomPlot::afterReplot};
};

TEST_F(ChartWidget, PointsArrivingTogetherGiveOneRepaint) {
    QCoreApplication::processEvents();  // the plot's own first replot
    chart.repaint_now();
    replots.clear();
    for (int i = 0; i < 1000; ++i) chart.add_point_at(i % 2, 0.001 * (i / 2), 20);
    EXPECT_EQ(replots.count(), 0);
    for (int wait = 0; wait < 200 && chart.repaint_pending(); ++wait) QTest::qWait(5);
    QCoreApplication::processEvents();
    EXPECT_EQ(replots.count(), 1);
    EXPECT_EQ(chart.plot().graphCount(), 4);
    int plotted = 0;
    for (int g = 0; g < chart.plot().graphCount(); ++g) plotted += chart.plot().graph(g)->data()->size();
    EXPECT_EQ(plotted, 1000);
}

TEST_F(ChartWidget, TheFoldedPartAndTheNewestPointsAreBothPlotted) {
    for (int i = 0; i <= 200000; ++i) chart.add_point_at(0, 0.001 * i, i == 5 ? 100 : 20);  // 200 s
    chart.repaint_now();
    const QCPGraphDataContainer& recent = *chart.plot().graph(1)->data();
    const QCPGraphDataContainer& old = *chart.plot().graph(0)->data();
    EXPECT_EQ(recent.size(), int(chart.history(0).recent().size()));
    EXPECT_EQ(old.size(), int(chart.history(0).decimated().size()));
    EXPECT_LT((old.constEnd() - 1)->key, recent.constBegin()->key);
    EXPECT_DOUBLE_EQ(chart.plot().xAxis->range().upper, 200.0);
    EXPECT_DOUBLE_EQ(chart.plot().xAxis->range().size(), TimeView::kDefaultSpan);
    bool spike = false;
    for (auto d = old.constBegin(); d != old.constEnd(); ++d) spike = spike || d->value == 100;
    EXPECT_TRUE(spike);
}

TEST_F(ChartWidget, ResetClearsBothTracesAndTheView) {
    for (int i = 0; i < 100; ++i) chart.add_point_at(i % 2, i, 30);
    chart.repaint_now();
    chart.plot().xAxis->setRange(10, 10 + TimeView::kDefaultSpan);  // as a drag back would
    EXPECT_FALSE(chart.view().following());
    chart.reset_strip_chart();
    chart.repaint_now();
    EXPECT_TRUE(chart.view().following());
    EXPECT_EQ(chart.history(0).appended() + chart.history(1).appended(), 0u);
    for (int g = 0; g < chart.plot().graphCount(); ++g) EXPECT_TRUE(chart.plot().graph(g)->data()->isEmpty());
    EXPECT_EQ(chart.trace_label(0), QStringLiteral("Internal Temperature ="));
    EXPECT_EQ(chart.plot().xAxis->range().lower, 0.0);
}

TEST_F(ChartWidget, HasTheScaleTitleAndTimeAxisItWasDrawnWith) {
    EXPECT_EQ(chart.title(), QStringLiteral("Temperature"));
    EXPECT_EQ(chart.plot().yAxis->range(), QCPRange(-128, 127));
    const auto ticker = chart.plot().xAxis->ticker().dynamicCast<QCPAxisTickerTime>();
    ASSERT_TRUE(ticker);
    EXPECT_EQ(ticker->timeFormat(), QStringLiteral("%h %m %s"));
    EXPECT_EQ(chart.plot().toolTip(), QStringLiteral("Drag the arrows at the edges of this graph to zoom in and out"));
}

TEST_F(ChartWidget, ExportsTheTracesAsCsvAndTheChartAsPng) {
    for (int i = 0; i < 10; ++i) {
        chart.add_point_at(0, i * 0.001, 25);
        chart.add_point_at(1, i * 0.001, -5);
    }
    const QString csv = QString::fromStdString(vela::test::scratch_path("chart.csv"));
    const QString png = QString::fromStdString(vela::test::scratch_path("chart.png"));
    ASSERT_TRUE(chart.export_csv(csv));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 11);
    EXPECT_EQ(lines.at(10), QStringLiteral("0.009000,25,-5"));
    chart.resize(393, 353);
    chart.show();
    ASSERT_TRUE(chart.export_png(png));
    EXPECT_EQ(QImage(png).size(), QSize(393, 353));
    EXPECT_FALSE(chart.export_csv(QStringLiteral("/nonexistent-folder/chart.csv")));
    EXPECT_FALSE(chart.export_png(QStringLiteral("/nonexistent-folder/chart.png")));
}

}  // namespace
}  // namespace evalapp::visual
