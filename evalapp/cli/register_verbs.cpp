// tmx7410 get and set: registers by address or name, values checked before the bus is touched.

#include <utility>

#include "chip/connect.h"
#include "chip/dump_format.h"
#include "chip/register_lookup.h"
#include "chip/register_writes.h"
#include "cli/link_options.h"
#include "cli/numbers.h"
#include "cli/verbs.h"
#include "vela/kernel/settings.h"

namespace evalapp::cli {

namespace {

using chip::decode_temperature;
using chip::RegisterEntry;

// Copies the shared link options and adds one option of the verb's own, for allow_only.
std::vector<std::string_view> link_options_and(std::string_view option) {
    std::vector<std::string_view> options = kLinkOptions;
    options.push_back(option);
    return options;
}

std::string value_text(uint8_t value, bool celsius) {
    return celsius ? std::to_string(decode_temperature(value)) : hex(value);
}

// Without --celsius, the value is a byte from 0 to 255, in decimal or hexadecimal, and it is
// passed to refuse_negative_byte together with --raw. With --celsius, a whole number of degrees
// from -128 to 127 is turned into the register's byte by encode_temperature.
uint8_t value_for(const RegisterEntry& entry, std::string_view text, bool celsius, bool raw) {
    const std::string what = "value for " + chip::register_label(entry);
    if (!celsius) {
        const uint8_t byte = uint8_t(value_argument(text, 0xFF, what));
        chip::refuse_negative_byte(entry, byte, raw, kToolWording);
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
    // Every register name is resolved, and with --celsius checked to be a temperature, before
    // link_choice and connect run, so a mistyped name fails without touching the bus.
    for (const std::string& word : arguments.words) {
        entries.push_back(&chip::register_argument(word, kToolWording));
        if (celsius) chip::require_temperature(*entries.back(), kToolWording);
    }
    const LinkChoice choice = link_choice(arguments);

    const std::unique_ptr<chip::Chip> chip = chip::connect(choice, kToolWording);
    // With --json, all the values go out as one dump_json document, in the order the registers
    // were named; --celsius does not change them.
    if (arguments.has("--json")) {
        // The dump's form: what get --json writes, load takes back.
        std::vector<chip::RegisterValue> rows;
        for (const RegisterEntry* entry : entries) rows.push_back({entry, chip->read(entry->address)});
        output.out << chip::dump_json(rows);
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
    chip::require_bytes_or_degrees(arguments.has("--raw"), celsius, kToolWording);
    const auto& words = arguments.words;
    // Words must come as register and value pairs; for example, "set 10 5 11" has three words and
    // is refused.
    if (words.empty() || words.size() % 2 != 0) usage_error("give registers and values in pairs: tmx7410 set REG VALUE...");
    std::vector<std::pair<const RegisterEntry*, uint8_t>> writes;
    for (std::size_t i = 0; i < words.size(); i += 2) {
        const RegisterEntry& entry = chip::register_argument(words[i], kToolWording);
        // Every pair is checked (writable, temperature when asked, value in range) before
        // connecting, so one bad pair stops every write.
        chip::require_writable(entry);
        if (celsius) chip::require_temperature(entry, kToolWording);
        writes.emplace_back(&entry, value_for(entry, words[i + 1], celsius, arguments.has("--raw")));
    }
    const LinkChoice choice = link_choice(arguments);

    const std::unique_ptr<chip::Chip> chip = chip::connect(choice, kToolWording);
    Exit result = Exit::ok;
    // Each write is read back at once and the value read is printed. A difference found by
    // read_back_differs goes to standard error and turns the exit into mismatch, and the later
    // pairs are still written.
    for (const auto& [entry, value] : writes) {
        chip->write(entry->address, value);
        const uint8_t held = chip->read(entry->address);
        output.out << value_text(held, celsius) << '\n';
        if (chip::read_back_differs(*entry, value, held)) {
            output.err << "tmx7410 set: " << chip::register_label(*entry) << ": wrote " << hex(value)
                       << ", the chip holds " << hex(held) << '\n';
            result = Exit::mismatch;
        }
    }
    return result;
}

}  // namespace evalapp::cli
