// The strip chart's parts apart from the plot: the CSV of the traces, the shared time stamp
// of one tick's points, and which stretch of time the chart follows.

#include <gmock/gmock.h>

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <set>

#include "visual/chart_export.h"
#include "visual/sample_clock.h"
#include "visual/time_view.h"
#include "visual/trace_history.h"

namespace evalapp::visual {
namespace {

QStringList csv_lines(const TraceHistory& internal, const TraceHistory& external) {
    QString text;
    QTextStream out(&text);
    write_traces_csv(out, internal, external);
    out.flush();
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(ChartCsv, OneRowPerTimeWithBothTracesSideBySide) {
    TraceHistory internal, external;
    internal.append(0.001, 25);
    external.append(0.001, -10);
    internal.append(0.002, 26);
    external.append(0.0025, -11);  // a point without a partner
    EXPECT_THAT(csv_lines(internal, external),
                testing::ElementsAre("time,internal,external", "0.001000,25,-10", "0.002000,26,", "0.002500,,-11"));
}

TEST(ChartCsv, IncludesTheFoldedOlderPartOldestFirst) {
    TraceHistory::Limits limits{1.0, 16, 0.5};
    TraceHistory internal(limits), external(limits);
    for (int i = 0; i < 3000; ++i) {
        internal.append(i * 0.001, i == 10 ? 99 : 20);
        external.append(i * 0.001, 40);
    }
    std::set<double> times;
    for (const TraceHistory* h : {&internal, &external})
        for (const TracePoint& p : h->points()) times.insert(p.time);
    const QStringList lines = csv_lines(internal, external);
    EXPECT_EQ(lines.size(), 1 + int(times.size()));
    EXPECT_EQ(lines[1], QStringLiteral("0.000000,20,40"));
    EXPECT_THAT(lines, testing::Contains("0.010000,99,"));  // the spike, folded but kept
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("2.999000,20,40")));
}

TEST(SampleClock, PointsOfOneTickShareATimeStamp) {
    SampleClock clock;
    struct Step {
        int trace;
        double now, stamp;
    };
    const Step steps[] = {
        {0, 1.000000, 1.000000}, {1, 1.000020, 1.000000},  // one tick
        {0, 1.001000, 1.001000}, {1, 1.001010, 1.001000},  // the next
        {1, 1.001020, 1.001020},                           // trace 1 again: a new stamp
        {0, 1.003000, 1.003000}, {1, 1.004000, 1.004000},  // too far apart to be one tick
    };
    for (const Step& s : steps) EXPECT_EQ(clock.stamp_at(s.trace, s.now), s.stamp) << s.now;
}

TEST(TimeView, FollowsTheNewestPointUntilTheUserDragsBack) {
    TimeView view;
    EXPECT_TRUE(view.following());
    EXPECT_EQ(view.following_range(10).lower, 0);  // the first span fills from zero
    EXPECT_EQ(view.following_range(100).upper, 100);
    EXPECT_EQ(view.following_range(100).lower, 100 - TimeView::kDefaultSpan);

    view.user_moved(TimeRange{80, 80 + TimeView::kDefaultSpan / 2}, 100);  // wheel: half the span
    EXPECT_TRUE(view.following());
    EXPECT_EQ(view.span(), TimeView::kDefaultSpan / 2);

    view.user_moved(TimeRange{50, 80}, 100);  // dragged back
    EXPECT_FALSE(view.following());
    view.user_moved(TimeRange{75, 105}, 100);  // dragged forward past the newest point
    EXPECT_TRUE(view.following());

    view.user_moved(TimeRange{10, 10.1}, 100);
    EXPECT_EQ(view.span(), TimeView::kMinSpan);
    view.user_moved(TimeRange{0, 30}, 100);
    view.reset();
    EXPECT_TRUE(view.following());
    EXPECT_EQ(view.span(), TimeView::kDefaultSpan);
}

}  // namespace
}  // namespace evalapp::visual
