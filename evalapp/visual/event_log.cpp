/*
 * Stores events in arrival order and counts every change in revision. add_change replaces the last
 * event instead of appending when it is the same kind on the same register and close in time.
 * events_csv writes the whole log as text.
 */
#include "visual/event_log.h"

#include "visual/tick_csv.h"

namespace evalapp::visual {

namespace {

std::string csv_field(const std::string& text) {
    // Text without a comma, quote or newline is written bare; otherwise quotes wrap it and each
    // inner quote is doubled, so a,b becomes "a,b".
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    return out + "\"";
}

std::string number_or_empty(const std::optional<int>& value) { return value ? std::to_string(*value) : std::string(); }

}  // namespace

const char* kind_name(EventKind kind) {
    switch (kind) {
        case EventKind::alarm: return "alarm";
        case EventKind::link_lost: return "link lost";
        case EventKind::link_restored: return "link restored";
        case EventKind::easy_setup: return "Easy Setup";
        case EventKind::limit_changed: return "limit changed";
        case EventKind::fan_changed: return "fan drive changed";
        case EventKind::start_changed: return "START changed";
        case EventKind::status_cleared: return "status cleared";
    }
    return "event";
}

void EventLog::add(ChartEvent event) {
    events_.push_back(std::move(event));
    ++revision_;
}

void EventLog::add_change(ChartEvent event, std::chrono::milliseconds merge_within) {
    if (!events_.empty()) {
        ChartEvent& last = events_.back();
        // Events without a register never merge. The window is measured from the last event, which
        // takes the new time, so writes at 0, 1.5 and 3 s with a 2 s window merge into one event.
        if (last.kind == event.kind && last.register_ && last.register_ == event.register_ &&
            event.wall - last.wall <= merge_within) {
            last = std::move(event);
            ++revision_;
            return;
        }
    }
    add(std::move(event));
}

std::string events_csv(const EventLog& log) {
    std::string out = "wall clock (ISO 8601),event,channel,temperature (\u00B0C),limit (\u00B0C),details\n";
    for (const ChartEvent& e : log.events()) {
        out += TickCsv(e.wall).wall_clock(0.0);
        out += ',';
        out += kind_name(e.kind);
        out += ',';
        out += e.channel == 0 ? "internal" : e.channel == 1 ? "external" : "";
        out += ',' + number_or_empty(e.temperature) + ',' + number_or_empty(e.limit) + ',' + csv_field(e.text) + '\n';
    }
    return out;
}

}  // namespace evalapp::visual
