#include "visual/summary_pyramid.h"

#include <algorithm>

namespace evalapp::visual {

uint64_t SummaryPyramid::width(int level) {
    uint64_t w = kBaseWidth;
    for (int l = 0; l < level; ++l) w *= kFactor;
    return w;
}

double SummaryPyramid::bucket_time(int level, uint64_t index) const {
    return base_times_[index * (width(level) / kBaseWidth)];
}

SummaryPyramid::Extremes SummaryPyramid::Extremes::of(const Tick& tick) {
    Extremes e{{}, {}, tick.answered};
    for (int t = 0; t < kTraceCount; ++t) e.low[std::size_t(t)] = e.high[std::size_t(t)] = int16_t(tick.value(t));
    return e;
}

bool SummaryPyramid::widen(Extremes& bucket, const Tick& tick) {
    if (!tick.answered) return false;
    if (!bucket.answered) {
        bucket = Extremes::of(tick);
        return true;
    }
    bool changed = false;
    for (int t = 0; t < kTraceCount; ++t) {
        const auto value = int16_t(tick.value(t));
        int16_t& low = bucket.low[std::size_t(t)];
        int16_t& high = bucket.high[std::size_t(t)];
        if (value < low) low = value, changed = true;
        if (value > high) high = value, changed = true;
    }
    return changed;
}

// A tick opens a bucket on every level whose width it starts; elsewhere it widens the last
// bucket, and once a level's last bucket already spans it, the buckets above do as well.
void SummaryPyramid::append(const Tick& tick) {
    const uint64_t i = ticks_++;
    if (levels_.empty()) levels_.emplace_back();
    // The top level's first bucket has just closed: a level above starts, holding it.
    if (i == width(levels() - 1)) levels_.push_back({levels_.back().front()});
    for (int level = 0; level < levels(); ++level) {
        std::deque<Extremes>& buckets = levels_[std::size_t(level)];
        if (i % width(level) == 0) {
            buckets.push_back(Extremes::of(tick));
            if (level == 0) base_times_.push_back(tick.time);
        } else if (!widen(buckets.back(), tick)) {
            break;
        }
    }
}

void SummaryPyramid::clear() {
    levels_.clear();
    base_times_.clear();
    ticks_ = 0;
}

}  // namespace evalapp::visual
