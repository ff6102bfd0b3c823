// tmx7410 watch: both temperatures, the fan drive and the interrupt status, one CSV row per tick.

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "chip/connect.h"
#include "chip/watch_row.h"
#include "cli/link_options.h"
#include "cli/numbers.h"
#include "cli/output_stream.h"
#include "cli/row_file.h"
#include "cli/stop_signals.h"
#include "cli/verbs.h"

namespace evalapp::cli {

namespace {

constexpr uint32_t kDefaultIntervalMs = 1000;
constexpr auto kStopCheck = std::chrono::milliseconds(20);

std::string now_text() { return chip::time_text(std::chrono::system_clock::now()); }

// Says once when the chip stops answering and once when it answers again.
class Outage {
public:
    explicit Outage(std::ostream& err) : err_(err) {}
    void failed(const std::string& reason) {
        if (since_) return;
        since_ = now_text();
        err_ << "tmx7410 watch: no answer since " << *since_ << ": " << reason << "; retrying at every tick\n"
             << std::flush;
    }
    void answered() {
        if (!since_) return;
        err_ << "tmx7410 watch: answering again at " << now_text() << " (no answer since " << *since_ << ")\n"
             << std::flush;
        since_.reset();
    }

private:
    std::ostream& err_;
    std::optional<std::string> since_;
};

std::string change_line(const chip::WatchValues& v) {
    return "internal " + std::to_string(v.internal_c) + " C, external " + std::to_string(v.external_c) +
           " C, fan drive " + std::to_string(v.fan_drive) + ", interrupt status " + hex(v.interrupt_status);
}

// Sleeps until `until`, looking for a stop request every few milliseconds.
void wait_until(std::chrono::steady_clock::time_point until, const StopSignals& signals) {
    while (!signals.stop_requested()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= until) return;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(until - now, kStopCheck));
    }
}

}  // namespace

Exit run_watch(const Arguments& arguments, Output& output) {
    std::vector<std::string_view> options = kLinkOptions;
    options.insert(options.end(), {"--interval", "--count", "--csv", "--json"});
    allow_only(arguments, options);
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
    const LinkChoice choice = link_choice(arguments);
    std::optional<RowFile> csv;
    if (const auto path = arguments.value("--csv")) csv.emplace(*path);

    const StopSignals signals;
    const std::unique_ptr<chip::Chip> chip = chip::connect(choice, kToolWording);
    if (csv) csv->start();  // the chip answered: from here the file is this watch's
    const auto row = [&](std::string_view line) {
        if (csv) return csv->write_row(line);
        output.out << line << '\n';
        require_written(output.out);
    };
    if (!json) row(chip::kWatchHeader);
    std::optional<chip::WatchValues> last;
    Outage outage(output.err);
    auto next_tick = std::chrono::steady_clock::now();
    for (uint32_t rows = 0; !count || rows < *count; ++rows) {
        if (rows > 0) wait_until(next_tick, signals);
        if (signals.stop_requested()) break;
        const chip::WatchRow reading = chip::read_watch_row(*chip);
        if (reading.values) outage.answered();
        else outage.failed(reading.reason);
        row(json ? chip::json_text(reading) : chip::csv_text(reading));
        if (csv && reading.values && reading.values != last) {
            output.out << change_line(*reading.values) << '\n';
            require_written(output.out);
        }
        last = reading.values;
        next_tick = std::max(next_tick + interval, std::chrono::steady_clock::now());  // late: no burst
    }
    return Exit::ok;
}

}  // namespace evalapp::cli
