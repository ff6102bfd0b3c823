#pragma once
// What happened while the display ran, in the order it happened: alarms (a rise of an
// Interrupt Status bit seen by a tick), the link lost and restored, Easy Setup, and the limit,
// fan and START changes and status clears made from the program. Kept until the program ends,
// across resets of the chart. Nothing here uses Qt.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace evalapp::visual {

enum class EventKind { alarm, link_lost, link_restored, easy_setup, limit_changed, fan_changed, start_changed, status_cleared };

struct ChartEvent {
    using Clock = std::chrono::system_clock;

    Clock::time_point wall;
    EventKind kind;
    std::string text;                  // what happened, as the list shows it
    int channel = -1;                  // 0 internal, 1 external; -1 for none
    std::optional<int> temperature;    // °C, the channel's at the time
    std::optional<int> limit;          // °C, the limit concerned
    std::optional<uint8_t> register_;  // the register written, for changes
};

// The kind's name in the list and in CSV.
const char* kind_name(EventKind kind);

class EventLog {
public:
    void add(ChartEvent event);
    // A change to the same register as the last event, made soon after it (a drag writing at
    // every step), replaces that event instead of adding one.
    void add_change(ChartEvent event, std::chrono::milliseconds merge_within = std::chrono::seconds(2));

    const std::vector<ChartEvent>& events() const { return events_; }
    std::size_t size() const { return events_.size(); }
    // Counts every add and replacement: a list showing the log knows when to redraw.
    uint64_t revision() const { return revision_; }

private:
    std::vector<ChartEvent> events_;
    uint64_t revision_ = 0;
};

// The log as CSV: a header naming the units, then one row per event, wall clock in ISO 8601
// local time with its offset. Texts are quoted where they hold a comma or a quote.
std::string events_csv(const EventLog& log);

}  // namespace evalapp::visual
