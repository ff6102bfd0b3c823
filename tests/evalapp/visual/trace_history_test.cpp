// The strip chart's history: every point of the newest span, the older ones folded into
// buckets that keep each bucket's extremes, in memory that stays bounded.

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

#include "visual/trace_history.h"

namespace evalapp::visual {
namespace {

using testing::ElementsAre;

TraceHistory small_history() { return TraceHistory(TraceHistory::Limits{1.0, 8, 0.1}); }

bool in_time_order(const std::vector<TracePoint>& points) {
    return std::is_sorted(points.begin(), points.end(),
                          [](const TracePoint& a, const TracePoint& b) { return a.time < b.time; });
}

TEST(TraceHistory, KeepsEveryPointOfTheNewestSpan) {
    TraceHistory h = small_history();
    for (int i = 0; i <= 10; ++i) h.append(i * 0.1, i);
    EXPECT_EQ(h.recent().size(), 11u);
    EXPECT_EQ(h.bucket_count(), 0u);
    h.append(1.05, 99);  // the point at 0.0 is now older than the span
    EXPECT_EQ(h.recent().front(), (TracePoint{0.1, 1}));
    EXPECT_THAT(h.decimated(), ElementsAre(TracePoint{0.0, 0}));
    EXPECT_EQ(h.last(), (TracePoint{1.05, 99}));
    EXPECT_EQ(h.appended(), 12u);
}

TEST(TraceHistory, OlderPointsKeepTheLowestAndHighestOfEachBucketInTimeOrder) {
    TraceHistory h = small_history();
    // Bucket [0, 0.1): values 5, 9, 1, 7 -> 9 at 0.02 before 1 at 0.04.
    // Bucket [0.1, 0.2): values 3, 0, 8 -> 0 at 0.12 before 8 at 0.14.
    const std::vector<TracePoint> old{{0.00, 5}, {0.02, 9}, {0.04, 1}, {0.06, 7}, {0.10, 3}, {0.12, 0}, {0.14, 8}};
    for (const TracePoint& p : old) h.append(p.time, p.value);
    h.append(5.0, 50);
    EXPECT_THAT(h.decimated(), ElementsAre(TracePoint{0.02, 9}, TracePoint{0.04, 1}, TracePoint{0.12, 0},
                                           TracePoint{0.14, 8}));
    EXPECT_THAT(h.recent(), ElementsAre(TracePoint{5.0, 50}));
}

TEST(TraceHistory, MergesBucketsPairwiseWhenFullAndKeepsEveryExtreme) {
    TraceHistory h = small_history();
    // Ten seconds at 1 ms: a lone spike and a lone dip far back in time.
    for (int i = 0; i < 10000; ++i) {
        const double value = i == 1234 ? 120 : i == 4321 ? -100 : 20 + (i % 3);
        h.append(i * 0.001, value);
    }
    EXPECT_LE(h.bucket_count(), 8u);
    EXPECT_GE(h.bucket_width(), 9.0 / 8);  // nine seconds folded into at most eight buckets
    const std::vector<TracePoint> all = h.points();
    EXPECT_TRUE(in_time_order(all));
    EXPECT_THAT(all, testing::Contains(TracePoint{1234 * 0.001, 120}));
    EXPECT_THAT(all, testing::Contains(TracePoint{4321 * 0.001, -100}));
    EXPECT_NEAR(double(h.recent().size()), 1000.0, 1.0);  // the newest second
}

TEST(TraceHistory, StaysBoundedHoweverLongItRuns) {
    TraceHistory h(TraceHistory::Limits{2.0, 64, 0.01});
    std::size_t largest_recent = 0, largest_buckets = 0;
    for (int i = 0; i < 2'000'000; ++i) {
        h.append(i * 0.001, std::sin(i * 1e-4) * 100);
        largest_recent = std::max(largest_recent, h.recent().size());
        largest_buckets = std::max(largest_buckets, h.bucket_count());
    }
    EXPECT_LE(largest_recent, 2001u);
    EXPECT_LE(largest_buckets, 64u);
    const std::vector<TracePoint> folded = h.decimated();
    EXPECT_LE(folded.size(), 128u);
    const auto by_value = [](const TracePoint& a, const TracePoint& b) { return a.value < b.value; };
    const auto [low, high] = std::minmax_element(folded.begin(), folded.end(), by_value);
    EXPECT_NEAR(low->value, -100, 0.01);  // the sine's troughs and crests survive the folding
    EXPECT_NEAR(high->value, 100, 0.01);
}

TEST(TraceHistory, TimeThatGoesBackIsTakenAsTheLastTime) {
    TraceHistory h = small_history();
    h.append(0.5, 1);
    h.append(0.3, 2);
    EXPECT_THAT(h.recent(), ElementsAre(TracePoint{0.5, 1}, TracePoint{0.5, 2}));
}

TEST(TraceHistory, ClearStartsAfreshAndChangesTheRevision) {
    TraceHistory h = small_history();
    for (int i = 0; i < 500; ++i) h.append(i * 0.01, i);
    const uint64_t revision = h.decimated_revision();
    const double wide = h.bucket_width();
    h.clear();
    EXPECT_TRUE(h.points().empty());
    EXPECT_EQ(h.appended(), 0u);
    EXPECT_FALSE(h.last());
    EXPECT_NE(h.decimated_revision(), revision);
    EXPECT_GT(wide, h.bucket_width());
    EXPECT_EQ(h.bucket_width(), 0.1);
}

}  // namespace
}  // namespace evalapp::visual
