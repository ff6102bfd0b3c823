// The strip chart's history apart from the plot: every tick kept in a store that spills to a
// file, the min/max pyramid over it, what a window of time draws, the CSV rows and the
// recording.

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "virtual_machine.h"
#include "visual/history_window.h"
#include "visual/sample_store.h"
#include "visual/summary_pyramid.h"
#include "visual/tick_csv.h"
#include "visual/tick_recorder.h"

namespace evalapp::visual {
namespace {

// A wandering temperature on each trace, with irregular tick spacing.
std::vector<Tick> fixture_ticks(int count, unsigned seed = 7) {
    std::mt19937 random(seed);
    std::vector<Tick> ticks;
    double time = 0.25;
    int a = 20, b = -5;
    for (int i = 0; i < count; ++i) {
        a = std::clamp(a + int(random() % 7) - 3, -128, 127);
        b = std::clamp(b + int(random() % 11) - 5, -128, 127);
        ticks.push_back(Tick{time, {int8_t(a), int8_t(b)}});
        time += 0.001 * double(1 + random() % 3);
    }
    return ticks;
}

std::string spill_path(const char* name) { return vela::test::scratch_path(name); }

TEST(SummaryPyramid, EveryBucketOfEveryLevelHoldsTheExactExtremesAndFirstTime) {
    const std::vector<Tick> ticks = fixture_ticks(5000);  // not a whole number of top buckets
    SummaryPyramid pyramid;
    for (const Tick& t : ticks) pyramid.append(t);
    // Widths 32 to 8192: a level starts when the one below has closed its first bucket.
    ASSERT_EQ(pyramid.levels(), 5);
    for (int level = 0; level < pyramid.levels(); ++level) {
        const uint64_t width = SummaryPyramid::width(level);
        EXPECT_EQ(width, uint64_t(32) << (2 * level));
        ASSERT_EQ(pyramid.bucket_count(level), (ticks.size() + width - 1) / width) << level;
        for (uint64_t b = 0; b < pyramid.bucket_count(level); ++b) {
            const auto from = ticks.begin() + std::ptrdiff_t(b * width);
            const auto to = ticks.begin() + std::ptrdiff_t(std::min<uint64_t>(ticks.size(), (b + 1) * width));
            SummaryPyramid::Extremes expected{from->celsius, from->celsius};
            for (auto t = from; t != to; ++t)
                for (std::size_t c = 0; c < kTraceCount; ++c) {
                    expected.low[c] = std::min(expected.low[c], t->celsius[c]);
                    expected.high[c] = std::max(expected.high[c], t->celsius[c]);
                }
            ASSERT_EQ(pyramid.bucket(level, b), expected) << "level " << level << " bucket " << b;
            ASSERT_EQ(pyramid.bucket_time(level, b), from->time);
        }
    }
    pyramid.clear();
    EXPECT_EQ(pyramid.levels(), 0);
    EXPECT_EQ(pyramid.ticks(), 0u);
}

class StoreTest : public testing::Test {
protected:
    void TearDown() override { std::filesystem::remove(path); }
    const std::string path = spill_path("history-spill.bin");
};

TEST_F(StoreTest, SpillsOldBlocksToAFileAndReadsThemBackExactly) {
    std::filesystem::remove(path);
    const std::vector<Tick> ticks = fixture_ticks(1000);
    {
        SampleStore store({16, 3, path});
        for (const Tick& t : ticks) store.append(t);
        EXPECT_EQ(store.size(), 1000u);
        EXPECT_EQ(store.spilled_blocks(), 59u);  // of 63: the filling one and three full ones stay
        EXPECT_FALSE(store.spill_failed());
        EXPECT_EQ(std::filesystem::file_size(path), 59u * 16u * 10u);
        for (uint64_t i = 0; i < ticks.size(); i += 37) ASSERT_EQ(store.at(i), ticks[i]) << i;
        std::vector<Tick> read;
        store.read(5, 990, read);       // across spilled and resident blocks
        store.read(995, 100, read);     // past the end: stops at the end
        std::vector<Tick> expected(ticks.begin() + 5, ticks.end());
        EXPECT_EQ(read, expected);
        EXPECT_EQ(store.last(), ticks.back());
        store.clear();
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(store.size(), 0u);
        EXPECT_FALSE(store.last());
        for (int i = 0; i < 100; ++i) store.append(Tick{double(i), {int8_t(i), 0}});  // spills afresh
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(store.at(3), (Tick{3.0, {3, 0}}));
    }
    EXPECT_FALSE(std::filesystem::exists(path));  // gone with the store
}

TEST_F(StoreTest, FindsTimesAtBlockBoundariesAndBetweenTicks) {
    SampleStore store({4, 1, path});
    // Times 0, 1, 2, 3 | 4, 5, 5, 5 | 5, 6, 7, 8 ...: equal times across a block boundary.
    const double times[] = {0, 1, 2, 3, 4, 5, 5, 5, 5, 6, 7, 8, 9, 10};
    for (double t : times) store.append(Tick{t, {0, 0}});
    struct Case {
        double time;
        uint64_t index;
    };
    for (const Case& c : {Case{-1, 0}, Case{0, 0}, Case{0.5, 1}, Case{3, 3}, Case{3.5, 4}, Case{4, 4}, Case{5, 5},
                          Case{5.5, 9}, Case{10, 13}, Case{11, 14}})
        EXPECT_EQ(store.lower_bound(c.time), c.index) << c.time;
    store.append(Tick{2.0, {1, 1}});  // a time that goes back is taken as the last one
    EXPECT_EQ(store.last()->time, 10.0);
}

TEST_F(StoreTest, AStoreThatCannotSpillKeepsEverythingInMemory) {
    SampleStore store({8, 1, "/nonexistent-folder/spill.bin"});
    const std::vector<Tick> ticks = fixture_ticks(100);
    for (const Tick& t : ticks) store.append(t);
    EXPECT_TRUE(store.spill_failed());
    std::vector<Tick> read;
    store.read(0, 100, read);
    EXPECT_EQ(read, ticks);
}

// The drawn points against the ticks themselves: every column's extremes, and no more work
// than a few values per pixel.
TEST(WindowPoints, DrawsTheRealTicksOrEachColumnsExtremesWithWorkBoundByThePixels) {
    SampleStore store({1024, 4, ""});
    SummaryPyramid pyramid;
    const std::vector<Tick> ticks = fixture_ticks(200000, 3);
    for (const Tick& t : ticks) {
        store.append(t);
        pyramid.append(t);
    }
    struct Case {
        uint64_t first, last;  // the window runs from the time of one tick to another's
        int columns;
        bool full_resolution;
    };
    for (const Case& c : {Case{0, 199999, 300, false}, Case{1000, 1100, 300, true}, Case{1000, 9000, 300, false},
                          Case{150000, 199999, 100, false}, Case{0, 0 + 1, 50, true}}) {
        const double from = ticks[c.first].time, to = ticks[c.last].time;
        const WindowPoints w = window_points(store, pyramid, from, to, c.columns);
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last << " level " << w.level);
        EXPECT_EQ(w.full_resolution, c.full_resolution);
        EXPECT_LE(w.values_read, uint64_t(c.full_resolution ? 2 * c.columns + 2 : 32 * c.columns + 64));
        if (w.level >= 0) {
            EXPECT_LE(w.values_read, uint64_t(4 * c.columns + 2));
        }
        // One tick either side of the window, or all of it when at an end.
        const uint64_t first = c.first > 0 ? c.first - 1 : 0;
        const uint64_t end = std::min<uint64_t>(ticks.size(), c.last + 2);
        for (std::size_t trace = 0; trace < kTraceCount; ++trace) {
            const TracePoints& p = w.traces[trace];
            ASSERT_FALSE(p.value.empty());
            if (c.full_resolution) {
                ASSERT_EQ(p.time.size(), end - first);
                for (uint64_t i = first; i < end; ++i) {
                    EXPECT_EQ(p.time[i - first], ticks[i].time);
                    EXPECT_EQ(p.value[i - first], ticks[i].celsius[trace]);
                }
                continue;
            }
            int low = 127, high = -128;
            for (uint64_t i = c.first; i <= c.last; ++i) {
                low = std::min<int>(low, ticks[i].celsius[trace]);
                high = std::max<int>(high, ticks[i].celsius[trace]);
            }
            const auto [drawn_low, drawn_high] = std::minmax_element(p.value.begin(), p.value.end());
            EXPECT_LE(*drawn_low, low);  // whole buckets at the edges may reach a little further
            EXPECT_GE(*drawn_high, high);
            EXPECT_LE(p.value.size(), std::size_t(2 * c.columns));
        }
    }
    EXPECT_EQ(nearest_tick(store, ticks[500].time + 0.0001)->time, ticks[500].time);
    EXPECT_EQ(nearest_tick(store, 1e9)->time, ticks.back().time);
    EXPECT_EQ(nearest_tick(store, -5)->time, ticks.front().time);
}

class TimeZone : public testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        setenv("TZ", "CET-1", 1);  // one hour east of UTC, no daylight saving
        tzset();
    }
    void TearDown() override {
        if (saved_) setenv("TZ", saved_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    std::optional<std::string> saved_;
    // 2024-03-01T12:00:00Z
    const TickCsv::Clock::time_point origin = TickCsv::Clock::time_point(std::chrono::seconds(1709294400));
};

TEST_F(TimeZone, CsvRowsCarryWallClockSecondsAndDegrees) {
    TickCsv csv(origin);
    std::string text = TickCsv::header();
    for (const Tick& t : {Tick{0.0, {25, -5}}, Tick{1.5000004, {-128, 127}}, Tick{3599.999999, {0, 1}}})
        csv.append_row(t, text);
    std::istringstream lines(text);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    EXPECT_THAT(rows, testing::ElementsAre(
                          "wall clock (ISO 8601),time since reset (s),internal temperature (\u00B0C),external "
                          "temperature (\u00B0C)",
                          "2024-03-01T13:00:00.000000+01:00,0.000000,25,-5",
                          "2024-03-01T13:00:01.500000+01:00,1.500000,-128,127",
                          "2024-03-01T13:59:59.999999+01:00,3599.999999,0,1"));
}

TEST_F(TimeZone, RecordingWritesEachTickAsItComesAndStopsOnAFailure) {
    const std::string path = vela::test::scratch_path("recording.csv");
    const auto file_lines = [&] {
        std::ifstream in(path);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    };
    TickRecorder recorder;
    ASSERT_TRUE(recorder.start(path, origin));
    recorder.record(Tick{0.25, {30, -10}});
    EXPECT_EQ(file_lines().size(), 2u);  // on disk while still recording
    recorder.restart_clock(origin + std::chrono::hours(1));  // the chart was reset
    recorder.record(Tick{0.0, {31, -11}});
    EXPECT_EQ(recorder.rows(), 2u);
    EXPECT_THAT(file_lines(), testing::ElementsAre(TickCsv::header().substr(0, TickCsv::header().size() - 1),
                                                   "2024-03-01T13:00:00.250000+01:00,0.250000,30,-10",
                                                   "2024-03-01T14:00:00.000000+01:00,0.000000,31,-11"));
    recorder.stop();
    EXPECT_FALSE(recorder.recording());
    EXPECT_FALSE(recorder.start("/nonexistent-folder/recording.csv", origin));
    EXPECT_TRUE(recorder.failed());
    EXPECT_FALSE(recorder.recording());
    if (std::filesystem::exists("/dev/full")) {
        ASSERT_TRUE(recorder.start("/dev/full", origin) || recorder.failed());
        recorder.record(Tick{1.0, {1, 1}});
        EXPECT_TRUE(recorder.failed());
        EXPECT_FALSE(recorder.recording());
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace evalapp::visual
