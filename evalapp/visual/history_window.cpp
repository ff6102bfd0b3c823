#include "visual/history_window.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace evalapp::visual {

namespace {

using Extremes = SummaryPyramid::Extremes;

constexpr double kGap = std::numeric_limits<double>::quiet_NaN();  // the plot breaks its line here

// One point of a trace; a run of gaps is drawn as one.
void push_point(TracePoints& p, double time, double value) {
    if (std::isnan(value) && !p.value.empty() && std::isnan(p.value.back())) return;
    p.time.push_back(time);
    p.value.push_back(value);
}

// Gathers the extremes of each pixel column and emits them, low then high, at the time of the
// column's first entry; a column in which the chip answered nothing is a gap.
class ColumnReducer {
public:
    ColumnReducer(WindowPoints& out, double from, double to, int columns)
        : out_(out), from_(from), per_second_(double(columns) / (to - from)), columns_(columns) {}

    void add(double time, const Extremes& e) {
        const int column = std::clamp(int(std::floor((time - from_) * per_second_)), 0, columns_ - 1);
        if (column != column_) {
            flush();
            column_ = column;
            time_ = time;
            extremes_ = e;
            return;
        }
        if (!e.answered) return;
        if (!extremes_.answered) {
            extremes_ = e;
            return;
        }
        for (std::size_t t = 0; t < kTraceCount; ++t) {
            extremes_.low[t] = std::min(extremes_.low[t], e.low[t]);
            extremes_.high[t] = std::max(extremes_.high[t], e.high[t]);
        }
    }

    void flush() {
        if (column_ < 0) return;
        for (std::size_t t = 0; t < kTraceCount; ++t) {
            TracePoints& p = out_.traces[t];
            if (!extremes_.answered) {
                push_point(p, time_, kGap);
                continue;
            }
            push_point(p, time_, extremes_.low[t]);
            if (extremes_.high[t] != extremes_.low[t]) push_point(p, time_, extremes_.high[t]);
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
    Extremes extremes_{};
};

void raw_points(const std::vector<Tick>& ticks, WindowPoints& out) {
    for (const Tick& tick : ticks)
        for (int t = 0; t < kTraceCount; ++t)
            push_point(out.traces[std::size_t(t)], tick.time, tick.answered ? tick.value(t) : kGap);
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
        for (const Tick& tick : ticks) reducer.add(tick.time, Extremes::of(tick));
        reducer.flush();
        return out;
    }
    const uint64_t width = SummaryPyramid::width(out.level);
    const uint64_t last_bucket = std::min((end - 1) / width, pyramid.bucket_count(out.level) - 1);
    ColumnReducer reducer(out, from, to, columns);
    for (uint64_t b = first / width; b <= last_bucket; ++b) {
        reducer.add(pyramid.bucket_time(out.level, b), pyramid.bucket(out.level, b));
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
