#pragma once
// What the strip chart draws over its traces: each channel's low and high limit as a dashed
// line in the trace's colour, and the events of the stretch shown as markers on the time axis
// (a vertical line, with a short tag for an alarm).

#include <QColor>
#include <array>
#include <chrono>
#include <vector>

#include "visual/channels.h"
#include "visual/chip_monitor.h"

class QCustomPlot;
class QCPItemStraightLine;
class QCPItemText;

namespace evalapp::visual {

class EventLog;

class ChartOverlays {
public:
    static constexpr std::size_t kMostMarkers = 200;  // in one view; older ones in it are left out

    ChartOverlays(QCustomPlot& plot, const std::array<QColor, kChannelCount>& channel_colours);

    // The channel's limit lines; an unknown limit has none.
    void set_limits(int channel, const LimitPair& limits);
    void show_limits(int channel, bool shown);  // with its trace
    bool limit_line_shown(int channel, bool high) const;
    double limit_line_value(int channel, bool high) const;

    // Markers for the events whose times lie in [from, to] seconds after `origin`.
    void show_events(const EventLog& log, std::chrono::system_clock::time_point origin, double from, double to);
    // The chart seconds of the markers shown, oldest first.
    std::vector<double> marker_times() const;

private:
    struct Marker {
        QCPItemStraightLine* line;
        QCPItemText* tag;
    };
    QCPItemStraightLine* limit_line(int channel, bool high) const;
    Marker& marker(std::size_t index);
    void place_marker(Marker& m, double seconds, const ChartEvent& event);

    QCustomPlot& plot_;
    std::array<QColor, kChannelCount> colours_;
    std::array<std::array<QCPItemStraightLine*, 2>, kChannelCount> limit_lines_{};  // [channel][high]
    std::array<LimitPair, kChannelCount> limits_{};
    std::array<bool, kChannelCount> channel_shown_{true, true};
    std::vector<Marker> markers_;
    std::size_t markers_shown_ = 0;
};

}  // namespace evalapp::visual
