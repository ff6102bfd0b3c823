// tmx7410 watch: both temperatures, the fan drive and the interrupt status, one CSV row per tick.

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "cli/connection.h"
#include "cli/numbers.h"
#include "cli/output_stream.h"
#include "cli/row_file.h"
#include "cli/stop_signals.h"
#include "cli/verbs.h"
#include "chip/chip_registers.h"
#include "chip/device_search.h"
#include "chip/link_error.h"

namespace evalapp::cli {

namespace {

using namespace chip::reg;
using chip::decode_temperature;

constexpr std::string_view kHeader = "time,internal_c,external_c,fan_drive,interrupt_status,status";
constexpr uint32_t kDefaultIntervalMs = 1000;
constexpr uint32_t kMaxIntervalMs = 86'400'000;  // a day
constexpr auto kStopCheck = std::chrono::milliseconds(20);

struct Reading {
    uint8_t internal, external, fan_drive, interrupt_status;
    bool operator==(const Reading&) const = default;
};

Reading read_monitor(chip::Chip& chip) {
    const chip::TemperatureBytes temperatures = chip::read_temperatures(chip);
    const uint8_t fan_drive = chip.read(kAnalogOutput);
    return {temperatures.internal, temperatures.external, fan_drive, chip::read_interrupt_status(chip)};
}

std::string now_text() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString(); }

std::string csv_row(const Reading& r) {
    return now_text() + ',' + std::to_string(decode_temperature(r.internal)) + ',' +
           std::to_string(decode_temperature(r.external)) + ',' + std::to_string(r.fan_drive) + ',' +
           hex(r.interrupt_status) + ",ok";
}

// A reading the chip did not answer whole shows no value at all: none of them was sent.
std::string no_answer_row() { return now_text() + ",,,,,no answer"; }

// The same rows as JSON Lines: one object per reading, null for the values of no answer.
std::string json_line(const std::optional<Reading>& r) {
    const auto or_null = [&](auto value) { return r ? QJsonValue(value) : QJsonValue(QJsonValue::Null); };
    const QJsonObject row{{"time", QString::fromStdString(now_text())},
                          {"internal_c", or_null(r ? decode_temperature(r->internal) : 0)},
                          {"external_c", or_null(r ? decode_temperature(r->external) : 0)},
                          {"fan_drive", or_null(r ? r->fan_drive : 0)},
                          {"interrupt_status", or_null(r ? r->interrupt_status : 0)},
                          {"status", r ? "ok" : "no answer"}};
    return QJsonDocument(row).toJson(QJsonDocument::Compact).toStdString();
}

// Says once when the chip stops answering and once when it answers again.
class Outage {
public:
    explicit Outage(std::ostream& err) : err_(err) {}
    void failed(const chip::LinkError& error) {
        if (since_) return;
        since_ = now_text();
        err_ << "tmx7410 watch: no answer since " << *since_ << ": "
             << chip::failure_reason(error).toStdString() << "; retrying at every tick\n"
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

std::string change_line(const Reading& r) {
    return "internal " + std::to_string(decode_temperature(r.internal)) + " C, external " +
           std::to_string(decode_temperature(r.external)) + " C, fan drive " + std::to_string(r.fan_drive) +
           ", interrupt status " + hex(r.interrupt_status);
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
        interval_text ? value_argument(*interval_text, kMaxIntervalMs, "--interval") : kDefaultIntervalMs);
    std::optional<uint32_t> count;
    if (const auto text = arguments.value("--count")) count = value_argument(*text, 0xFFFFFFFF, "--count");
    const LinkChoice choice = link_choice(arguments);
    std::optional<RowFile> csv;
    if (const auto path = arguments.value("--csv")) csv.emplace(*path);

    const StopSignals signals;
    const std::unique_ptr<chip::Chip> chip = connect(choice);
    if (csv) csv->start();  // the chip answered: from here the file is this watch's
    const auto row = [&](std::string_view line) {
        if (csv) return csv->write_row(line);
        output.out << line << '\n';
        require_written(output.out);
    };
    if (!json) row(kHeader);
    std::optional<Reading> last;
    Outage outage(output.err);
    auto next_tick = std::chrono::steady_clock::now();
    for (uint32_t rows = 0; !count || rows < *count; ++rows) {
        if (rows > 0) wait_until(next_tick, signals);
        if (signals.stop_requested()) break;
        std::optional<Reading> reading;
        try {
            reading = read_monitor(*chip);
            outage.answered();
        } catch (const chip::LinkError& error) {
            outage.failed(error);
        }
        row(json ? json_line(reading) : reading ? csv_row(*reading) : no_answer_row());
        if (csv && reading && reading != last) {
            output.out << change_line(*reading) << '\n';
            require_written(output.out);
        }
        last = reading;
        next_tick = std::max(next_tick + interval, std::chrono::steady_clock::now());  // late: no burst
    }
    return Exit::ok;
}

}  // namespace evalapp::cli
