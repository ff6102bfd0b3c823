#pragma once
// The strip chart's own time: seconds since its last reset. The points of one visual tick
// reach the chart a few microseconds apart, one per trace; they get one time stamp, so the
// two traces' points of a tick stand side by side (one row of the CSV export).

#include <QElapsedTimer>

namespace evalapp::visual {

class SampleClock {
public:
    static constexpr double kSameTickWindow = 0.0005;  // seconds

    SampleClock();
    void restart();
    double now() const;
    // The time stamp of a new point of `trace` (0 or 1) arriving at `now`.
    double stamp(int trace) { return stamp_at(trace, now()); }
    double stamp_at(int trace, double now);

private:
    QElapsedTimer timer_;
    double last_stamp_ = -1.0;
    unsigned traces_at_last_stamp_ = 0;  // bit per trace
};

}  // namespace evalapp::visual
