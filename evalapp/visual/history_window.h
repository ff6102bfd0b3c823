#pragma once
// What the strip chart draws of a stretch of time: for a window [from, to] drawn `columns`
// pixels wide, the real ticks when there are no more than two per pixel, otherwise the lowest
// and highest value of each trace in each pixel column, taken from the coarsest summary level
// that still has a bucket per pixel (or from the ticks themselves below the finest level).
// Either way the work is about proportional to the pixels, not to the ticks. Where the chip did
// not answer, a trace has a point whose value is NaN: a gap in the line. No Qt here.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "visual/sample_store.h"
#include "visual/summary_pyramid.h"

namespace evalapp::visual {

struct TracePoints {
    std::vector<double> time;
    std::vector<double> value;
};

struct WindowPoints {
    std::array<TracePoints, kTraceCount> traces;
    bool full_resolution = false;  // every tick in the window, as it was read
    int level = -1;                // the summary level used; -1: the ticks
    uint64_t values_read = 0;      // ticks or buckets looked at
};

WindowPoints window_points(const SampleStore& store, const SummaryPyramid& pyramid, double from, double to,
                           int columns);

// The tick nearest to `time`, if there is any.
std::optional<Tick> nearest_tick(const SampleStore& store, double time);

}  // namespace evalapp::visual
