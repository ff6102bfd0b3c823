// tmx7410 get and set: registers by address or name, values checked before the bus is touched.

#include <QJsonArray>
#include <utility>

#include "cli/connection.h"
#include "cli/dump_file.h"
#include "cli/numbers.h"
#include "cli/register_lookup.h"
#include "cli/verbs.h"
#include "vela/kernel/settings.h"

namespace evalapp::cli {

namespace {

using chip::decode_temperature;
using chip::holds_temperature;

std::vector<std::string_view> link_options_and(std::string_view option) {
    std::vector<std::string_view> options = kLinkOptions;
    options.push_back(option);
    return options;
}

void require_temperature(const RegisterEntry& entry) {
    if (!holds_temperature(entry.address))
        usage_error(hex(entry.address) + " " + key_of(entry) +
                    " holds no temperature; --celsius takes the measured temperatures and their limits");
}

std::string value_text(uint8_t value, bool celsius) {
    return celsius ? std::to_string(decode_temperature(value)) : hex(value);
}

// A byte the chip would read as below zero degrees is seldom what "set ext-temp-high 200" meant.
void refuse_negative_byte(const RegisterEntry& entry, uint8_t byte) {
    if (!holds_temperature(entry.address) || byte < 0x80) return;
    usage_error(std::to_string(byte) + " (" + hex(byte) + ") written to " + hex(entry.address) + " " + key_of(entry) +
                " reads as " + std::to_string(decode_temperature(byte)) +
                " C; give degrees with --celsius (tmx7410 set --celsius " + key_of(entry) +
                " 90), or --raw to write the byte as it is; nothing was written");
}

uint8_t value_for(const RegisterEntry& entry, std::string_view text, bool celsius, bool raw) {
    const std::string what = "value for " + hex(entry.address) + " " + key_of(entry);
    if (!celsius) {
        const uint8_t byte = uint8_t(value_argument(text, 0xFF, what));
        if (!raw) refuse_negative_byte(entry, byte);
        return byte;
    }
    const auto degrees = parse_celsius(text);
    if (!degrees)
        usage_error(what + " " + vela::settings::quoted(text) + " is not a whole number of degrees from -128 to 127");
    return chip::encode_temperature(*degrees);
}

}  // namespace

Exit run_get(const Arguments& arguments, Output& output) {
    std::vector<std::string_view> options = link_options_and("--celsius");
    options.push_back("--json");
    allow_only(arguments, options);
    const bool celsius = arguments.has("--celsius");
    if (arguments.words.empty()) usage_error("which register? see tmx7410 get --help");
    std::vector<const RegisterEntry*> entries;
    for (const std::string& word : arguments.words) {
        entries.push_back(&register_argument(word));
        if (celsius) require_temperature(*entries.back());
    }
    const LinkChoice choice = link_choice(arguments);

    const std::unique_ptr<chip::Chip> chip = connect(choice);
    if (arguments.has("--json")) {
        // The dump's form: what get --json writes, load takes back.
        QJsonArray rows;
        for (const RegisterEntry* entry : entries) rows.append(json_row(*entry, chip->read(entry->address)));
        output.out << json_dump(rows);
        return Exit::ok;
    }
    for (const RegisterEntry* entry : entries) output.out << value_text(chip->read(entry->address), celsius) << '\n';
    return Exit::ok;
}

Exit run_set(const Arguments& arguments, Output& output) {
    std::vector<std::string_view> options = link_options_and("--celsius");
    options.push_back("--raw");
    allow_only(arguments, options);
    const bool celsius = arguments.has("--celsius");
    if (celsius && arguments.has("--raw")) usage_error("--raw writes bytes, --celsius degrees: choose one");
    const auto& words = arguments.words;
    if (words.empty() || words.size() % 2 != 0) usage_error("give registers and values in pairs: tmx7410 set REG VALUE...");
    std::vector<std::pair<const RegisterEntry*, uint8_t>> writes;
    for (std::size_t i = 0; i < words.size(); i += 2) {
        const RegisterEntry& entry = register_argument(words[i]);
        if (!is_writable(entry))
            usage_error(hex(entry.address) + " " + key_of(entry) + " is read-only; nothing was written");
        if (celsius) require_temperature(entry);
        writes.emplace_back(&entry, value_for(entry, words[i + 1], celsius, arguments.has("--raw")));
    }
    const LinkChoice choice = link_choice(arguments);

    const std::unique_ptr<chip::Chip> chip = connect(choice);
    Exit result = Exit::ok;
    for (const auto& [entry, value] : writes) {
        chip->write(entry->address, value);
        const uint8_t held = chip->read(entry->address);
        output.out << value_text(held, celsius) << '\n';
        if (held != value && !chip::clears_on_one(*entry)) {
            output.err << "tmx7410 set: " << hex(entry->address) << ' ' << key_of(*entry) << ": wrote " << hex(value)
                       << ", the chip holds " << hex(held) << '\n';
            result = Exit::mismatch;
        }
    }
    return result;
}

}  // namespace evalapp::cli
