// tmx7410 sensors: both temperatures with their limits and the alarms, as lm-sensors shows a chip.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>

#include "chip/chip_registers.h"
#include "chip/connect.h"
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

// "tmx7410-i2c-7-2e", as lm-sensors names a chip: driver, bus, address.
std::string chip_name(const chip::LinkDescription& where) {
    const bool adapter = where.medium == chip::Medium::i2c_adapter;
    char text[64];
    std::snprintf(text, sizeof text, adapter ? "tmx7410-%s-%d-%02x" : "tmx7410-%s-%x-%02x",
                  std::string(chip::medium_name(where.medium)).c_str(), unsigned(chip::detect_port(where)), where.address7);
    return text;
}

std::string degrees(int celsius) { return (celsius >= 0 ? "+" : "") + std::to_string(celsius) + "°C"; }

// "ALARM (HIGH)" beside a channel whose error flag is set, as lm-sensors marks one.
std::string alarm_text(const ChannelReading& r) {
    if (!r.alarm) return "";
    return r.celsius > r.high ? "  ALARM (HIGH)" : r.celsius < r.low ? "  ALARM (LOW)" : "  ALARM";
}

void print_text(std::ostream& out, const chip::LinkDescription& where, const ChannelReading (&channels)[2],
                const std::vector<std::string>& alarms) {
    out << chip_name(where) << "\nAdapter: " << chip::plain_text(where) << '\n';
    for (const ChannelReading& r : channels) {
        std::string label = std::string(r.name) + ":";
        label.resize(11, ' ');
        std::string value = degrees(r.celsius);
        value.resize(value.size() + 7 - std::min<std::size_t>(value.size() - 1, 6), ' ');  // "°" takes two bytes
        out << label << value << "(low = " << degrees(r.low) << ", high = " << degrees(r.high) << ")" << alarm_text(r)
            << '\n';
    }
    std::string flags;
    for (const std::string& alarm : alarms) flags += (flags.empty() ? "" : ", ") + alarm;
    out << "alarms:    " << (flags.empty() ? "none" : flags) << '\n';
}

QJsonObject json_of(const chip::LinkDescription& where, const ChannelReading (&channels)[2], const std::vector<std::string>& alarms) {
    QJsonObject sensors{{"chip", QString::fromStdString(chip_name(where))},
                        {"adapter", QString::fromStdString(chip::plain_text(where))}};
    for (const ChannelReading& r : channels)
        sensors[r.name] = QJsonObject{{"celsius", r.celsius}, {"low", r.low}, {"high", r.high}, {"alarm", r.alarm}};
    QJsonArray flags;
    for (const std::string& alarm : alarms) flags.append(QString::fromStdString(alarm));
    sensors["alarms"] = flags;
    return sensors;
}

}  // namespace

Exit run_sensors(const Arguments& arguments, Output& output) {
    std::vector<std::string_view> options = kLinkOptions;
    options.insert(options.end(), {"--celsius", "--json"});
    allow_only(arguments, options);
    if (!arguments.words.empty()) usage_error("sensors takes no arguments; see tmx7410 sensors --help");
    const LinkChoice choice = link_choice(arguments);

    const std::unique_ptr<chip::Chip> chip = chip::connect(choice, kToolWording);
    const chip::TemperatureBytes temperatures = chip::read_temperatures(*chip);
    const chip::LimitBytes internal = chip::read_limits(*chip, chip::kInternal);
    const chip::LimitBytes external = chip::read_limits(*chip, chip::kExternal);
    const uint8_t status = chip::read_interrupt_status(*chip);
    const auto flagged = [&](int channel) { return (status & chip::channel_registers(channel).lamp_bit) != 0; };
    const ChannelReading channels[2]{
        {"internal", decode_temperature(temperatures.internal), decode_temperature(internal.low),
         decode_temperature(internal.high), flagged(chip::kInternal)},
        {"external", decode_temperature(temperatures.external), decode_temperature(external.low),
         decode_temperature(external.high), flagged(chip::kExternal)},
    };
    const std::vector<std::string> alarms = chip::bits_set(*chip::entry_at(chip::reg::kInterruptStatus), status);
    const chip::LinkDescription where = chip::describe(*chip);
    if (arguments.has("--json")) output.out << QJsonDocument(json_of(where, channels, alarms)).toJson().toStdString();
    else print_text(output.out, where, channels, alarms);
    return Exit::ok;
}

}  // namespace evalapp::cli
