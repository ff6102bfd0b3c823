#pragma once
// Which stretch of time the strip chart shows. It follows the newest point with a span the
// user zooms (wheel) and leaves off following when the user drags back into the past;
// dragging forward past the newest point follows again. A reset restores the default view:
// following, at the default span.

namespace evalapp::visual {

struct TimeRange {
    double lower;
    double upper;
};

class TimeView {
public:
    static constexpr double kDefaultSpan = 60.0;  // seconds
    static constexpr double kMinSpan = 0.5;

    void reset();
    bool following() const { return following_; }
    double span() const { return span_; }

    // The range to show while following, with the newest point at `newest` seconds. Until
    // the chart has run one span, time runs from zero at the left edge.
    TimeRange following_range(double newest) const;
    // The user zoomed or dragged the time axis to `range`.
    void user_moved(const TimeRange& range, double newest);

private:
    bool following_ = true;
    double span_ = kDefaultSpan;
};

}  // namespace evalapp::visual
