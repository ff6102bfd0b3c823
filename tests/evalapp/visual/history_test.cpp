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

// A wandering temperature on each trace and a wandering fan drive, with irregular tick
// spacing, some status bits, and stretches the chip did not answer (ticks 300-339 and every
// tick from 2000 to 2099 of each 10000).
std::vector<Tick> fixture_ticks(int count, unsigned seed = 7) {
    std::mt19937 random(seed);
    std::vector<Tick> ticks;
    double time = 0.25;
    int a = 20, b = -5, fan = 128;
    for (int i = 0; i < count; ++i) {
        a = std::clamp(a + int(random() % 7) - 3, -128, 127);
        b = std::clamp(b + int(random() % 11) - 5, -128, 127);
        fan = std::clamp(fan + int(random() % 9) - 4, 0, 255);
        const bool silent = (i >= 300 && i < 340) || (i % 10000 >= 2000 && i % 10000 < 2100);
        ticks.push_back(silent ? no_answer_tick(time)
                               : Tick{time, {int8_t(a), int8_t(b)}, uint8_t(fan), uint8_t(random() % 4 == 0 ? 0x21 : 0)});
        time += 0.001 * double(1 + random() % 3);
    }
    return ticks;
}

// The extremes of the answered ticks in [from, to), worked out here from the ticks themselves.
SummaryPyramid::Extremes extremes_of(std::vector<Tick>::const_iterator from, std::vector<Tick>::const_iterator to) {
    SummaryPyramid::Extremes e{{127, 127, 255}, {-128, -128, 0}, false};
    for (auto t = from; t != to; ++t) {
        if (!t->answered) continue;
        e.answered = true;
        const int values[] = {t->celsius[0], t->celsius[1], t->fan_drive};
        for (std::size_t c = 0; c < 3; ++c) {
            e.low[c] = int16_t(std::min<int>(e.low[c], values[c]));
            e.high[c] = int16_t(std::max<int>(e.high[c], values[c]));
        }
    }
    if (!e.answered) return SummaryPyramid::Extremes{{}, {}, false};
    return e;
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
            const SummaryPyramid::Extremes expected = extremes_of(from, to);
            const SummaryPyramid::Extremes& got = pyramid.bucket(level, b);
            ASSERT_EQ(got.answered, expected.answered) << "level " << level << " bucket " << b;
            if (expected.answered) {
                ASSERT_EQ(got, expected) << "level " << level << " bucket " << b;
            }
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
        // Per tick: its time (8 bytes), two temperatures, fan drive, status and answered flag.
        EXPECT_EQ(std::filesystem::file_size(path), 59u * 16u * 13u);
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
                          Case{1950, 2150, 300, true},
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
                // Each tick as it was read; a run of ticks without an answer is one gap.
                std::vector<std::pair<double, std::optional<int>>> expected, got;
                for (uint64_t i = first; i < end; ++i) {
                    if (!ticks[i].answered && !expected.empty() && !expected.back().second) continue;
                    expected.emplace_back(ticks[i].time, ticks[i].answered ? std::optional(ticks[i].value(int(trace)))
                                                                           : std::nullopt);
                }
                for (std::size_t i = 0; i < p.time.size(); ++i)
                    got.emplace_back(p.time[i], std::isnan(p.value[i]) ? std::nullopt : std::optional(int(p.value[i])));
                EXPECT_EQ(got, expected);
                continue;
            }
            const auto window = ticks.begin() + std::ptrdiff_t(c.first);
            const SummaryPyramid::Extremes e = extremes_of(window, window + std::ptrdiff_t(c.last - c.first + 1));
            std::vector<double> drawn;
            std::copy_if(p.value.begin(), p.value.end(), std::back_inserter(drawn), [](double v) { return !std::isnan(v); });
            ASSERT_FALSE(drawn.empty());
            const auto [drawn_low, drawn_high] = std::minmax_element(drawn.begin(), drawn.end());
            EXPECT_LE(*drawn_low, e.low[trace]);  // whole buckets at the edges may reach a little further
            EXPECT_GE(*drawn_high, e.high[trace]);
            EXPECT_LE(p.value.size(), std::size_t(2 * c.columns));
        }
    }
    // 100 ticks without an answer span several columns of a 16 s window 300 pixels wide: a gap
    // there on every trace, and none outside it.
    const WindowPoints w = window_points(store, pyramid, ticks[1000].time, ticks[9000].time, 300);
    for (const TracePoints& p : w.traces) {
        std::vector<double> gaps;
        for (std::size_t i = 0; i < p.time.size(); ++i)
            if (std::isnan(p.value[i])) gaps.push_back(p.time[i]);
        ASSERT_FALSE(gaps.empty());
        for (double t : gaps) EXPECT_TRUE(t >= ticks[2000].time && t <= ticks[2099].time) << t;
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

std::vector<std::string> lines_of(const std::string& text) {
    std::istringstream lines(text);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    return rows;
}

constexpr char kHeader[] =
    "wall clock (ISO 8601),time since start (s),internal temperature (\u00B0C),external temperature (\u00B0C),"
    "fan drive (0-255),interrupt status,status";

TEST_F(TimeZone, CsvRowsCarryWallClockSecondsDegreesFanAndStatusAndLeaveUnansweredTicksEmpty) {
    TickCsv csv(origin);
    std::string text = TickCsv::header();
    for (const Tick& t : {Tick{0.0, {25, -5}, 0, 0x00}, Tick{1.5000004, {-128, 127}, 255, 0x21},
                          no_answer_tick(2.0), Tick{3599.999999, {0, 1}, 128, 0x04}})
        csv.append_row(t, text);
    csv.append_mark(3600.0, "reset: Easy Setup", text);
    EXPECT_THAT(lines_of(text), testing::ElementsAre(kHeader, "2024-03-01T13:00:00.000000+01:00,0.000000,25,-5,0,0x00,ok",
                                                     "2024-03-01T13:00:01.500000+01:00,1.500000,-128,127,255,0x21,ok",
                                                     "2024-03-01T13:00:02.000000+01:00,2.000000,,,,,no answer",
                                                     "2024-03-01T13:59:59.999999+01:00,3599.999999,0,1,128,0x04,ok",
                                                     "2024-03-01T14:00:00.000000+01:00,3600.000000,,,,,reset: Easy Setup"));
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
    // The chart was reset at noon; the recording starts ten seconds later.
    ASSERT_TRUE(recorder.start(path, origin, origin + std::chrono::seconds(10)));
    recorder.record(Tick{10.25, {30, -10}, 7, 0x01});
    EXPECT_EQ(file_lines().size(), 2u);  // on disk while still recording
    recorder.chart_reset(origin + std::chrono::hours(1), "reset: Easy Setup");  // the chart was reset an hour on
    recorder.record(Tick{0.0, {31, -11}, 0, 0x00});
    recorder.record(no_answer_tick(0.5));
    // A wall clock set back under a recording: its time stays where it was, never earlier.
    recorder.chart_reset(origin + std::chrono::seconds(5), "reset");
    recorder.record(Tick{0.25, {32, -12}, 0, 0x00});
    EXPECT_EQ(recorder.rows(), 4u);
    EXPECT_THAT(file_lines(), testing::ElementsAre(kHeader, "2024-03-01T13:00:10.250000+01:00,0.250000,30,-10,7,0x01,ok",
                                                   "2024-03-01T14:00:00.000000+01:00,3590.000000,,,,,reset: Easy Setup",
                                                   "2024-03-01T14:00:00.000000+01:00,3590.000000,31,-11,0,0x00,ok",
                                                   "2024-03-01T14:00:00.500000+01:00,3590.500000,,,,,no answer",
                                                   "2024-03-01T14:00:00.500000+01:00,3590.500000,,,,,reset",
                                                   "2024-03-01T14:00:00.500000+01:00,3590.500000,32,-12,0,0x00,ok"));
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
