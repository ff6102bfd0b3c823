#pragma once
// Min/max summaries of the strip chart's ticks, as logic-analyser views keep them: level 0
// holds the lowest and highest value of each trace for every 32 ticks, each level above for
// four buckets of the level below. Drawing a stretch of time picks the level whose buckets
// come closest to one per pixel, so a day costs about as much as a second. Bucket times are
// those of their first tick; ticks the chip did not answer widen nothing, and a bucket of
// nothing but those has no values. Nothing here uses Qt.

#include <array>
#include <cstdint>
#include <deque>

#include "visual/sample_store.h"

namespace evalapp::visual {

class SummaryPyramid {
public:
    static constexpr uint64_t kBaseWidth = 32;  // ticks per bucket of level 0
    static constexpr uint64_t kFactor = 4;      // buckets of a level per bucket of the next

    struct Extremes {
        std::array<int16_t, kTraceCount> low;
        std::array<int16_t, kTraceCount> high;
        bool answered;  // any tick of the bucket; else low and high mean nothing
        friend bool operator==(const Extremes&, const Extremes&) = default;
        static Extremes of(const Tick& tick);
    };

    // The tick that follows the ones summarised so far.
    void append(const Tick& tick);
    void clear();

    uint64_t ticks() const { return ticks_; }
    int levels() const { return int(levels_.size()); }
    static uint64_t width(int level);  // ticks per bucket
    uint64_t bucket_count(int level) const { return levels_.at(std::size_t(level)).size(); }
    // The last bucket of a level covers the ticks so far and grows with the next ones.
    const Extremes& bucket(int level, uint64_t index) const { return levels_[std::size_t(level)][index]; }
    double bucket_time(int level, uint64_t index) const;

private:
    static bool widen(Extremes& bucket, const Tick& tick);  // true when it changed

    std::deque<std::deque<Extremes>> levels_;
    std::deque<double> base_times_;  // of each bucket of level 0
    uint64_t ticks_ = 0;
};

}  // namespace evalapp::visual
