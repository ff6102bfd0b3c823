#include "visual/time_view.h"

#include <algorithm>
#include <cmath>

namespace evalapp::visual {

void TimeView::reset() {
    following_ = true;
    span_ = kDefaultSpan;
}

TimeRange TimeView::following_range(double first, double newest) const {
    const double upper = std::max(newest, first + span_);
    return TimeRange{upper - span_, upper};
}

void TimeView::show(const TimeRange& range, double newest) {
    following_ = range.upper >= newest;
    span_ = std::max(range.upper - range.lower, kMinSpan);
}

// A zoom changes the span and keeps following as it was; a drag keeps the span and follows
// only when it reaches the newest point.
void TimeView::user_moved(const TimeRange& range, double newest) {
    const double span = range.upper - range.lower;
    const bool zoomed = std::abs(span - span_) > 1e-9 * span_;
    if (!zoomed) following_ = range.upper >= newest;
    span_ = std::max(span, kMinSpan);
}

}  // namespace evalapp::visual
