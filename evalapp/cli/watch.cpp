// tmx7410 watch: both temperatures, the fan drive and the interrupt status of one chip or of
// several, one CSV row per chip and reading, read by the core's acquisition.

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>

#include "chip/chips_watch.h"
#include "chip/connect.h"
#include "chip/link_description.h"
#include "chip/watch_row.h"
#include "cli/link_options.h"
#include "cli/numbers.h"
#include "cli/output_stream.h"
#include "cli/row_file.h"
#include "cli/stop_signals.h"
#include "cli/verbs.h"
#include "cli/watch_sidecar.h"

namespace evalapp::cli {

namespace {

constexpr uint32_t kDefaultIntervalMs = 1000;
constexpr auto kStopCheck = std::chrono::milliseconds(20);

// Says once when a chip stops answering and once when it answers again; `who` names the chip
// ("tmx7410-i2c-7-2e: ") when the watch has several.
class Outage {
public:
    Outage(std::ostream& err, std::string who) : err_(err), who_(std::move(who)) {}
    void failed(const chip::WatchRow& row) {
        if (since_) return;
        since_ = chip::time_text(row.time);
        err_ << "tmx7410 watch: " << who_ << "no answer since " << *since_ << ": " << row.reason
             << "; retrying at every tick\n"
             << std::flush;
    }
    void answered(const chip::WatchRow& row) {
        if (!since_) return;
        err_ << "tmx7410 watch: " << who_ << "answering again at " << chip::time_text(row.time) << " (no answer since "
             << *since_ << ")\n"
             << std::flush;
        since_.reset();
    }

private:
    std::ostream& err_;
    std::string who_;
    std::optional<std::string> since_;
};

std::string change_line(const chip::WatchValues& v) {
    return "internal " + std::to_string(v.internal_c) + " C, external " + std::to_string(v.external_c) +
           " C, fan drive " + std::to_string(v.fan_drive) + ", interrupt status " + hex(v.interrupt_status);
}

// What the watch says of each chip: its rows, its outages, its changes.
struct Watched {
    std::string name;  // for the chip column; empty without one
    Outage outage;
    std::optional<chip::WatchValues> last = std::nullopt;
};

struct WatchSettings {
    std::chrono::milliseconds interval;
    std::optional<uint32_t> count;
    bool json;
};

WatchSettings settings_of(const Arguments& arguments) {
    const bool json = arguments.has("--json");
    if (json && arguments.has("--csv"))
        usage_error("--json writes the rows to standard output, --csv to a CSV file: choose one");
    if (!arguments.words.empty()) usage_error("watch takes no arguments; see tmx7410 watch --help");
    const auto interval_text = arguments.value("--interval");
    const std::chrono::milliseconds interval(
        interval_text ? value_argument(*interval_text, uint32_t(chip::kMaxWatchInterval.count()), "--interval")
                      : kDefaultIntervalMs);
    std::optional<uint32_t> count;
    if (const auto text = arguments.value("--count")) count = value_argument(*text, 0xFFFFFFFF, "--count");
    return {interval, count, json};
}

}  // namespace

Exit run_watch(const Arguments& arguments, Output& output) {
    std::vector<std::string_view> options = kLinkOptions;
    options.insert(options.end(), {"--interval", "--count", "--csv", "--json", "--all"});
    allow_only(arguments, options);
    const WatchSettings settings = settings_of(arguments);
    const chip::ChipsChoice choice = chips_choice(arguments, false);
    // Chosen by --all or --chip, a chip is named in every row: there may be several.
    const bool chip_column = !choice.link;
    std::optional<RowFile> csv;
    const auto csv_path = arguments.value("--csv");
    if (csv_path) csv.emplace(*csv_path);

    const StopSignals signals;
    std::vector<std::shared_ptr<chip::Chip>> chips;
    for (std::unique_ptr<chip::Chip>& c : chip::connect_chips(choice, kToolWording)) chips.push_back(std::move(c));
    std::vector<Watched> watched;
    for (const std::shared_ptr<chip::Chip>& c : chips) {
        const std::string name = chip::chip_name(chip::describe(*c));
        watched.push_back({chip_column ? name : "", Outage(output.err, chip_column ? name + ": " : "")});
    }
    if (csv) {
        csv->start();  // the chips answered: from here the file is this watch's
        write_watch_sidecar(*csv_path, chips, chip_column, settings.interval);
    }
    const auto row = [&](std::string_view line) {
        if (csv) return csv->write_row(line);
        output.out << line << '\n';
        require_written(output.out);
    };
    if (!settings.json) row(chip::watch_header(chip_column));

    chip::ChipsWatch watch(chips, settings.interval, settings.count);
    while (!watch.done() && !signals.stop_requested()) {
        for (const chip::Reading& reading : watch.take(kStopCheck)) {
            Watched& w = watched.at(std::size_t(reading.chip));
            if (reading.row.values) w.outage.answered(reading.row);
            else w.outage.failed(reading.row);
            row(settings.json ? chip::json_text(reading.row, w.name) : chip::csv_text(reading.row, w.name));
            if (csv && reading.row.values && reading.row.values != w.last) {
                output.out << (chip_column ? w.name + ": " : "") << change_line(*reading.row.values) << '\n';
                require_written(output.out);
            }
            w.last = reading.row.values;
        }
    }
    return Exit::ok;
}

}  // namespace evalapp::cli
