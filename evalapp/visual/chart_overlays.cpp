/*
 * Draws over the strip chart a dashed horizontal line for each channel's low and high limit, made
 * once in the constructor, and vertical event markers with short tags, pooled and reused by index.
 * set_limits stores each channel's limits so show_limits can apply them again; a limit line is
 * visible only when its value is known and its channel is shown. show_events fills the markers
 * from a time window and hides those left over from the call before; marker_times reads their x
 * back.
 */
#include "visual/chart_overlays.h"

#include <algorithm>

#include "visual/event_log.h"
#include "visual/qcustomplot_include.h"

namespace evalapp::visual {

namespace {

// A channel's alarm takes its trace's colour so the marker matches its curve; an alarm with no
// channel is orange, link events are grey and all other kinds green.
QColor marker_colour(const ChartEvent& event, const std::array<QColor, kChannelCount>& channel_colours) {
    switch (event.kind) {
        case EventKind::alarm:
            return event.channel >= 0 ? channel_colours[std::size_t(event.channel)] : QColor(200, 100, 0);
        case EventKind::link_lost:
        case EventKind::link_restored: return QColor(150, 150, 150);
        default: return QColor(0, 130, 60);
    }
}

QString marker_tag(const ChartEvent& event) {
    if (event.kind != EventKind::alarm) return {};
    if (event.channel < 0) return QStringLiteral("!");
    // Only alarms get a tag; the empty text of every other kind makes place_marker hide the tag.
    return event.channel == kInternal ? QStringLiteral("Int") : QStringLiteral("Ext");
}

}  // namespace

ChartOverlays::ChartOverlays(QCustomPlot& plot, const std::array<QColor, kChannelCount>& channel_colours)
    : plot_(plot), colours_(channel_colours) {
    for (int channel = 0; channel < kChannelCount; ++channel)
        for (int high = 0; high < 2; ++high) {
            // The lines stay hidden until set_limits has a known value for them.
            auto* line = new QCPItemStraightLine(&plot_);
            line->setPen(QPen(colours_[std::size_t(channel)], 1.0, Qt::DashLine));
            line->setVisible(false);
            line->setSelectable(false);
            limit_lines_[std::size_t(channel)][std::size_t(high)] = line;
        }
}

QCPItemStraightLine* ChartOverlays::limit_line(int channel, bool high) const {
    return limit_lines_.at(std::size_t(channel))[high ? 1 : 0];
}

void ChartOverlays::set_limits(int channel, const LimitPair& limits) {
    limits_.at(std::size_t(channel)) = limits;
    for (bool high : {false, true}) {
        const std::optional<int>& value = high ? limits.high : limits.low;
        QCPItemStraightLine* line = limit_line(channel, high);
        if (value) {
            // Equal y at two points gives a horizontal line over the whole x range; an unknown
            // limit keeps the old coordinates and only hides the line.
            line->point1->setCoords(0.0, *value);
            line->point2->setCoords(1.0, *value);
        }
        line->setVisible(value.has_value() && channel_shown_[std::size_t(channel)]);
    }
}

void ChartOverlays::show_limits(int channel, bool shown) {
    channel_shown_.at(std::size_t(channel)) = shown;
    set_limits(channel, limits_[std::size_t(channel)]);
}

bool ChartOverlays::limit_line_shown(int channel, bool high) const { return limit_line(channel, high)->visible(); }

double ChartOverlays::limit_line_value(int channel, bool high) const {
    return limit_line(channel, high)->point1->coords().y();
}

ChartOverlays::Marker& ChartOverlays::marker(std::size_t index) {
    // The pool only grows. A tag's y is a ratio of the axis rect, so y 0 puts it at the rect's top
    // edge, hanging down from there.
    while (markers_.size() <= index) {
        Marker m{new QCPItemStraightLine(&plot_), new QCPItemText(&plot_)};
        m.line->setSelectable(false);
        m.tag->setSelectable(false);
        m.tag->setPositionAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m.tag->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(6.5);
        font.setBold(true);
        m.tag->setFont(font);
        markers_.push_back(m);
    }
    return markers_[index];
}

void ChartOverlays::place_marker(Marker& m, double seconds, const ChartEvent& event) {
    const QColor colour = marker_colour(event, colours_);
    m.line->setPen(QPen(colour, 1.0, event.kind == EventKind::alarm ? Qt::SolidLine : Qt::DotLine));
    m.line->point1->setCoords(seconds, 0.0);
    m.line->point2->setCoords(seconds, 1.0);
    m.line->setVisible(true);
    m.tag->setText(marker_tag(event));
    m.tag->setColor(colour);
    m.tag->position->setCoords(seconds, 0.0);
    m.tag->setVisible(!m.tag->text().isEmpty());
}

void ChartOverlays::show_events(const EventLog& log, std::chrono::system_clock::time_point origin, double from,
                                double to) {
    const std::vector<ChartEvent>& events = log.events();
    std::vector<std::pair<double, const ChartEvent*>> shown;
    // Events come in time order: the newest in view are found from the end.
    for (auto e = events.rbegin(); e != events.rend() && shown.size() < kMostMarkers; ++e) {
        const double seconds = std::chrono::duration<double>(e->wall - origin).count();
        // Walking back, the first event before from (or before origin) ends the search, since all
        // earlier ones are older; events after to are skipped. With events at 5, 10, 15 and 20 s
        // and a view of 8 to 18, 20 is skipped, 15 and 10 are taken, and 5 stops the walk.
        if (seconds < 0.0 || seconds < from) break;
        if (seconds <= to) shown.emplace_back(seconds, &*e);
    }
    // Back to oldest first, so marker i and marker_times()[i] run in time order.
    std::reverse(shown.begin(), shown.end());
    for (std::size_t i = 0; i < shown.size(); ++i) place_marker(marker(i), shown[i].first, *shown[i].second);
    // Only markers the previous call showed need hiding: with 3 shown before and 2 now, marker 2
    // is hidden.
    for (std::size_t i = shown.size(); i < markers_shown_; ++i) {
        markers_[i].line->setVisible(false);
        markers_[i].tag->setVisible(false);
    }
    markers_shown_ = shown.size();
}

std::vector<double> ChartOverlays::marker_times() const {
    std::vector<double> times;
    for (std::size_t i = 0; i < markers_shown_; ++i) times.push_back(markers_[i].line->point1->coords().x());
    return times;
}

}  // namespace evalapp::visual
