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

bool SummaryPyramid::widen(Extremes& bucket, const Tick& tick) {
    bool changed = false;
    for (std::size_t t = 0; t < kTraceCount; ++t) {
        if (tick.celsius[t] < bucket.low[t]) bucket.low[t] = tick.celsius[t], changed = true;
        if (tick.celsius[t] > bucket.high[t]) bucket.high[t] = tick.celsius[t], changed = true;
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
            buckets.push_back(Extremes{tick.celsius, tick.celsius});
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
