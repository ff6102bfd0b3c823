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
    static constexpr double kMinSpan = 0.05;      // a few dozen ticks: the real points show

    void reset();
    // Back to the newest point, with the span as it is.
    void follow() { following_ = true; }
    bool following() const { return following_; }
    double span() const { return span_; }

    // The range to show while following, with the first point at `first` and the newest at
    // `newest` seconds. Until the chart has run one span, time runs from the first point.
    TimeRange following_range(double first, double newest) const;
    // The program shows `range`: following only when it reaches the newest point.
    void show(const TimeRange& range, double newest);
    // The user zoomed or dragged the time axis to `range`.
    void user_moved(const TimeRange& range, double newest);

private:
    bool following_ = true;
    double span_ = kDefaultSpan;
};

}  // namespace evalapp::visual
