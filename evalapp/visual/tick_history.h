#pragma once
// The strip chart's whole history since its last reset: every tick at full resolution and
// its min/max summary, with the wall-clock time of the reset. Nothing here uses Qt.

#include <chrono>

#include "visual/sample_store.h"
#include "visual/summary_pyramid.h"

namespace evalapp::visual {

class TickHistory {
public:
    using Clock = std::chrono::system_clock;

    explicit TickHistory(SampleStore::Options options) : store_(std::move(options)) {}

    void append(const Tick& tick) {
        store_.append(tick);
        pyramid_.append(*store_.last());  // as stored: a time that went back is mended there
    }
    // Drops everything; second zero is now.
    void clear(Clock::time_point origin) {
        store_.clear();
        pyramid_.clear();
        origin_ = origin;
    }

    const SampleStore& store() const { return store_; }
    const SummaryPyramid& pyramid() const { return pyramid_; }
    uint64_t size() const { return store_.size(); }
    Clock::time_point origin() const { return origin_; }

private:
    SampleStore store_;
    SummaryPyramid pyramid_;
    Clock::time_point origin_ = Clock::now();
};

}  // namespace evalapp::visual
