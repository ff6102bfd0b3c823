// tmx7410 dump and load: every register of the map out, the writable ones back in a safe order.

#include <QJsonArray>
#include <iomanip>
#include <sstream>

#include "cli/connection.h"
#include "cli/dump_file.h"
#include "cli/numbers.h"
#include "cli/register_lookup.h"
#include "cli/stop_signals.h"
#include "cli/verbs.h"

namespace evalapp::cli {

namespace {

using chip::decode_temperature;
using chip::holds_temperature;

void print_row(std::ostream& out, const RegisterEntry& entry, uint8_t value) {
    out << hex(entry.address) << "  " << std::left << std::setw(26) << key_of(entry) << std::setw(12)
        << (is_writable(entry) ? "read/write" : "read-only") << hex(value);
    std::string meaning;
    if (holds_temperature(entry.address)) meaning = std::to_string(decode_temperature(value)) + " C";
    for (const std::string& bit : bits_set(entry, value)) meaning += (meaning.empty() ? "" : ", ") + bit;
    out << (meaning.empty() ? "" : "  " + meaning) << '\n';
}

std::string described(const Planned& p) { return hex(p.entry->address) + ' ' + key_of(*p.entry); }

std::string listed(const std::vector<Planned>& plan, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) text += (i == from ? " " : ", ") + described(plan[i]);
    return text.empty() ? " none" : text;
}

// What an interrupted load leaves: which writes reached the chip, which did not.
Failure interrupted(const StopSignals& signals, const std::vector<Planned>& plan, std::size_t done) {
    return Failure(Exit::interrupted, std::string("stopped by ") + signals.signal_name() + " after " +
                                          std::to_string(done) + " of " + std::to_string(plan.size()) +
                                          " writes\n  written:" + listed(plan, 0, done) +
                                          "\n  not written:" + listed(plan, done, plan.size()) +
                                          "\nthe chip keeps running on its old Configuration; load the file again "
                                          "to write them all");
}

}  // namespace

Exit run_dump(const Arguments& arguments, Output& output) {
    std::vector<std::string_view> options = kLinkOptions;
    options.push_back("--json");
    allow_only(arguments, options);
    if (!arguments.words.empty()) usage_error("dump takes no arguments; see tmx7410 dump --help");
    const LinkChoice choice = link_choice(arguments);

    const std::unique_ptr<chip::Chip> chip = connect(choice);
    QJsonArray rows;
    if (!arguments.has("--json")) output.out << "ADDR  KEY                       ACCESS      VALUE\n";
    for (const RegisterEntry& entry : chip::register_map()) {
        const uint8_t value = chip->read(entry.address);
        if (arguments.has("--json")) rows.append(json_row(entry, value));
        else print_row(output.out, entry, value);
    }
    if (arguments.has("--json")) output.out << json_dump(rows);
    return Exit::ok;
}

Exit run_load(const Arguments& arguments, Output& output) {
    std::vector<std::string_view> options = kLinkOptions;
    options.push_back("--dry-run");
    allow_only(arguments, options);
    if (arguments.words.size() != 1) usage_error("give one dump file; see tmx7410 load --help");
    const LinkChoice choice = link_choice(arguments);
    std::ostringstream skipped;  // told once the whole file has passed
    const std::vector<Planned> plan = read_dump(arguments.words[0], skipped);
    output.out << skipped.str();
    if (arguments.has("--dry-run")) {
        for (const Planned& p : plan)
            output.out << hex(p.entry->address) << ' ' << key_of(*p.entry) << ": would write " << hex(p.value) << '\n';
        return Exit::ok;
    }

    // A signal stops the load between two writes, never inside one.
    const StopSignals signals;
    const std::unique_ptr<chip::Chip> chip = connect(choice);
    Exit result = Exit::ok;
    for (std::size_t done = 0; done < plan.size(); ++done) {
        if (signals.stop_requested()) throw interrupted(signals, plan, done);
        const Planned& p = plan[done];
        chip->write(p.entry->address, p.value);
        const uint8_t held = chip->read(p.entry->address);
        output.out << described(p) << ": wrote " << hex(p.value);
        if (held == p.value) {
            output.out << ", ok" << std::endl;
        } else {
            output.out << ", the chip holds " << hex(held) << std::endl;
            output.err << "tmx7410 load: " << described(p) << ": wrote " << hex(p.value) << ", the chip holds "
                       << hex(held) << '\n';
            result = Exit::mismatch;
        }
    }
    return result;
}

}  // namespace evalapp::cli
