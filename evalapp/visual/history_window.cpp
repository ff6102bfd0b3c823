#include "visual/history_window.h"

#include <algorithm>
#include <cmath>

namespace evalapp::visual {

namespace {

// Gathers the extremes of each pixel column and emits them, low then high, at the time of the
// column's first entry.
class ColumnReducer {
public:
    ColumnReducer(WindowPoints& out, double from, double to, int columns)
        : out_(out), from_(from), per_second_(double(columns) / (to - from)), columns_(columns) {}

    void add(double time, const std::array<int8_t, kTraceCount>& low, const std::array<int8_t, kTraceCount>& high) {
        const int column = std::clamp(int(std::floor((time - from_) * per_second_)), 0, columns_ - 1);
        if (column != column_) {
            flush();
            column_ = column;
            time_ = time;
            low_ = low;
            high_ = high;
            return;
        }
        for (std::size_t t = 0; t < kTraceCount; ++t) {
            low_[t] = std::min(low_[t], low[t]);
            high_[t] = std::max(high_[t], high[t]);
        }
    }

    void flush() {
        if (column_ < 0) return;
        for (std::size_t t = 0; t < kTraceCount; ++t) {
            TracePoints& p = out_.traces[t];
            p.time.push_back(time_);
            p.value.push_back(low_[t]);
            if (high_[t] == low_[t]) continue;
            p.time.push_back(time_);
            p.value.push_back(high_[t]);
        }
        column_ = -1;
    }

private:
    WindowPoints& out_;
    double from_;
    double per_second_;
    int columns_;
    int column_ = -1;
    double time_ = 0.0;
    std::array<int8_t, kTraceCount> low_{}, high_{};
};

void raw_points(const std::vector<Tick>& ticks, WindowPoints& out) {
    for (const Tick& tick : ticks)
        for (std::size_t t = 0; t < kTraceCount; ++t) {
            out.traces[t].time.push_back(tick.time);
            out.traces[t].value.push_back(tick.celsius[t]);
        }
}

// The coarsest level with at least one bucket for every pixel column; -1 when even the finest
// is too coarse.
int level_for(uint64_t ticks, int columns, int levels) {
    int level = -1;
    while (level + 1 < levels && SummaryPyramid::width(level + 1) * uint64_t(columns) <= ticks) ++level;
    return level;
}

}  // namespace

WindowPoints window_points(const SampleStore& store, const SummaryPyramid& pyramid, double from, double to,
                           int columns) {
    WindowPoints out;
    if (store.empty() || columns <= 0 || !(to > from)) return out;
    // One tick either side of the window, so the traces run on to its edges.
    uint64_t first = store.lower_bound(from);
    if (first > 0) --first;
    uint64_t after = store.lower_bound(to);
    if (after < store.size() && store.at(after).time == to) ++after;
    const uint64_t end = std::min(store.size(), after + 1);
    const uint64_t count = end - first;
    out.level = level_for(count, columns, pyramid.levels());
    if (out.level < 0) {
        std::vector<Tick> ticks;
        store.read(first, count, ticks);
        out.values_read = ticks.size();
        out.full_resolution = count <= uint64_t(2 * columns);
        if (out.full_resolution) {
            raw_points(ticks, out);
            return out;
        }
        ColumnReducer reducer(out, from, to, columns);
        for (const Tick& tick : ticks) reducer.add(tick.time, tick.celsius, tick.celsius);
        reducer.flush();
        return out;
    }
    const uint64_t width = SummaryPyramid::width(out.level);
    const uint64_t last_bucket = std::min((end - 1) / width, pyramid.bucket_count(out.level) - 1);
    ColumnReducer reducer(out, from, to, columns);
    for (uint64_t b = first / width; b <= last_bucket; ++b) {
        const SummaryPyramid::Extremes& e = pyramid.bucket(out.level, b);
        reducer.add(pyramid.bucket_time(out.level, b), e.low, e.high);
        ++out.values_read;
    }
    reducer.flush();
    return out;
}

std::optional<Tick> nearest_tick(const SampleStore& store, double time) {
    if (store.empty()) return std::nullopt;
    const uint64_t after = store.lower_bound(time);
    if (after == store.size()) return store.last();
    const Tick later = store.at(after);
    if (after == 0) return later;
    const Tick earlier = store.at(after - 1);
    return time - earlier.time <= later.time - time ? earlier : later;
}

}  // namespace evalapp::visual
