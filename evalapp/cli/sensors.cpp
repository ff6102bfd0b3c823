// tmx7410 sensors: both temperatures with their limits and the alarms of every chip found (or of
// those named), as lm-sensors shows its chips.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "chip/chip_registers.h"
#include "chip/connect.h"
#include "chip/device_search.h"
#include "chip/link_error.h"
#include "chip/link_description.h"
#include "chip/register_lookup.h"
#include "cli/link_options.h"
#include "cli/verbs.h"

namespace evalapp::cli {

namespace {

using chip::decode_temperature;

struct ChannelReading {
    const char* name;
    int celsius, low, high;
    bool alarm;  // its error flag in Interrupt Status
};

std::string degrees(int celsius) { return (celsius >= 0 ? "+" : "") + std::to_string(celsius) + "°C"; }

// "ALARM (HIGH)" beside a channel whose error flag is set, as lm-sensors marks one.
std::string alarm_text(const ChannelReading& r) {
    if (!r.alarm) return "";
    return r.celsius > r.high ? "  ALARM (HIGH)" : r.celsius < r.low ? "  ALARM (LOW)" : "  ALARM";
}

struct SensorsReading {
    chip::LinkDescription where;
    ChannelReading channels[2];
    std::vector<std::string> alarms;  // the names of the flags set in Interrupt Status
};

SensorsReading read_sensors(chip::Chip& chip) {
    const chip::TemperatureBytes temperatures = chip::read_temperatures(chip);
    const chip::LimitBytes internal = chip::read_limits(chip, chip::kInternal);
    const chip::LimitBytes external = chip::read_limits(chip, chip::kExternal);
    const uint8_t status = chip::read_interrupt_status(chip);
    const auto flagged = [&](int channel) { return (status & chip::channel_registers(channel).lamp_bit) != 0; };
    return {chip::describe(chip),
            {{"internal", decode_temperature(temperatures.internal), decode_temperature(internal.low),
              decode_temperature(internal.high), flagged(chip::kInternal)},
             {"external", decode_temperature(temperatures.external), decode_temperature(external.low),
              decode_temperature(external.high), flagged(chip::kExternal)}},
            chip::bits_set(*chip::entry_at(chip::reg::kInterruptStatus), status)};
}

void print_text(std::ostream& out, const SensorsReading& reading) {
    out << chip::chip_name(reading.where) << "\nAdapter: " << chip::plain_text(reading.where) << '\n';
    for (const ChannelReading& r : reading.channels) {
        std::string label = std::string(r.name) + ":";
        label.resize(11, ' ');
        std::string value = degrees(r.celsius);
        value.resize(value.size() + 7 - std::min<std::size_t>(value.size() - 1, 6), ' ');  // "°" takes two bytes
        out << label << value << "(low = " << degrees(r.low) << ", high = " << degrees(r.high) << ")" << alarm_text(r)
            << '\n';
    }
    std::string flags;
    for (const std::string& alarm : reading.alarms) flags += (flags.empty() ? "" : ", ") + alarm;
    out << "alarms:    " << (flags.empty() ? "none" : flags) << '\n';
}

// One chip's member of the object sensors -j prints, which its name keys.
QJsonObject json_of(const SensorsReading& reading) {
    QJsonObject sensors{{"adapter", QString::fromStdString(chip::plain_text(reading.where))}};
    for (const ChannelReading& r : reading.channels)
        sensors[r.name] = QJsonObject{{"celsius", r.celsius}, {"low", r.low}, {"high", r.high}, {"alarm", r.alarm}};
    QJsonArray flags;
    for (const std::string& alarm : reading.alarms) flags.append(QString::fromStdString(alarm));
    sensors["alarms"] = flags;
    return sensors;
}

}  // namespace

Exit run_sensors(const Arguments& arguments, Output& output) {
    std::vector<std::string_view> options = kLinkOptions;
    options.insert(options.end(), {"--celsius", "--json", "--all"});
    allow_only(arguments, options);
    if (!arguments.words.empty()) usage_error("sensors takes no arguments; see tmx7410 sensors --help");
    const chip::ChipsChoice choice = chips_choice(arguments, true);

    const std::vector<std::unique_ptr<chip::Chip>> chips = chip::connect_chips(choice, kToolWording);
    QJsonObject json;
    Exit exit = Exit::ok;
    bool printed = false;
    for (const std::unique_ptr<chip::Chip>& c : chips) {
        SensorsReading reading;
        try {
            reading = read_sensors(*c);
        } catch (const chip::LinkError& error) {
            // As lm-sensors does, the chips that answer are printed, and this one is named.
            if (chips.size() == 1) throw;
            output.err << "tmx7410 sensors: " << chip::chip_name(chip::describe(*c))
                       << ": the library failed: " << chip::failure_reason(error).toStdString() << '\n';
            exit = Exit::io;
            continue;
        }
        if (arguments.has("--json")) {
            json[QString::fromStdString(chip::chip_name(reading.where))] = json_of(reading);
            continue;
        }
        if (printed) output.out << '\n';  // a blank line between chips, as lm-sensors leaves
        print_text(output.out, reading);
        printed = true;
    }
    if (arguments.has("--json")) output.out << QJsonDocument(json).toJson().toStdString();
    return exit;
}

}  // namespace evalapp::cli
