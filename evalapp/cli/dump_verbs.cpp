// tmx7410 dump and load: every register of the map out, the writable ones back in a safe order.
// The file's form is the core's (chip/dump_format.h); the tool reads the file and words the refusal.

#include <iomanip>
#include <sstream>

#include "chip/connect.h"
#include "chip/dump_format.h"
#include "chip/register_lookup.h"
#include "chip/register_writes.h"
#include "cli/input_file.h"
#include "cli/link_options.h"
#include "cli/numbers.h"
#include "cli/stop_signals.h"
#include "cli/verbs.h"

namespace evalapp::cli {

namespace {

using chip::RegisterValue;

// Columns are the address, the key padded to 26, the access padded to 12 and the value. After them
// come the temperature in C and the set bits, comma-separated. std::left stays set on the stream.
void print_row(std::ostream& out, const RegisterValue& row) {
    const chip::RegisterEntry& entry = *row.entry;
    out << hex(entry.address) << "  " << std::left << std::setw(26) << chip::key_of(entry) << std::setw(12)
        << (chip::is_writable(entry) ? "read/write" : "read-only") << hex(row.value);
    std::string meaning;
    if (chip::holds_temperature(entry.address)) meaning = std::to_string(chip::decode_temperature(row.value)) + " C";
    for (const std::string& bit : chip::bits_set(entry, row.value)) meaning += (meaning.empty() ? "" : ", ") + bit;
    out << (meaning.empty() ? "" : "  " + meaning) << '\n';
}

// Lists the half-open range [from, to). With five writes and done = 2, "written" shows the first
// two and "not written" the other three; an empty range reads "none".
std::string listed(const std::vector<RegisterValue>& plan, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) text += (i == from ? " " : ", ") + chip::register_label(*plan[i].entry);
    return text.empty() ? " none" : text;
}

// What an interrupted load leaves: which writes reached the chip, which did not.
Failure interrupted(const StopSignals& signals, const std::vector<RegisterValue>& plan, std::size_t done) {
    return Failure(FailureKind::interrupted, std::string("stopped by ") + signals.signal_name() + " after " +
                                                 std::to_string(done) + " of " + std::to_string(plan.size()) +
                                                 " writes\n  written:" + listed(plan, 0, done) +
                                                 "\n  not written:" + listed(plan, done, plan.size()) +
                                                 "\nthe chip keeps running on its old Configuration; load the file again "
                                                 "to write them all");
}

// "golden.json: register 2: the value is not a byte (0 to 255); give a file written by ...".
Failure bad_file(const std::string& file, const chip::BadDump& bad) {
    // The row index in BadDump counts from zero, while the message counts from one.
    const std::string row = bad.row() ? "register " + std::to_string(*bad.row() + 1) + ": " : "";
    return Failure(FailureKind::usage, file + ": " + row + bad.detail() + "; give a file written by tmx7410 dump --json");
}

// The file checked whole; a file that cannot be read is an io Failure.
chip::LoadPlan read_dump(const std::string& file) {
    // read_input_file sits outside the try, so its io Failure passes through unchanged. A
    // too-large file is turned into a BadDump and worded like any other bad dump.
    const InputFile input = read_input_file(file, chip::kMaxDumpBytes);
    try {
        if (input.too_large) throw chip::dump_too_large();
        return chip::plan_load(input.text);
    } catch (const chip::BadDump& bad) {
        throw bad_file(file, bad);
    }
}

}  // namespace

Exit run_dump(const Arguments& arguments, Output& output) {
    std::vector<std::string_view> options = kLinkOptions;
    options.push_back("--json");
    allow_only(arguments, options);
    if (!arguments.words.empty()) usage_error("dump takes no arguments; see tmx7410 dump --help");
    const LinkChoice choice = link_choice(arguments);

    // The dump reads every register of the map; --json only changes how they are printed.
    const std::unique_ptr<chip::Chip> chip = chip::connect(choice, kToolWording);
    const std::vector<RegisterValue> rows = chip::read_all_registers(*chip);
    if (arguments.has("--json")) {
        output.out << chip::dump_json(rows);
        return Exit::ok;
    }
    output.out << "ADDR  KEY                       ACCESS      VALUE\n";
    for (const RegisterValue& row : rows) print_row(output.out, row);
    return Exit::ok;
}

Exit run_load(const Arguments& arguments, Output& output) {
    std::vector<std::string_view> options = kLinkOptions;
    options.push_back("--dry-run");
    allow_only(arguments, options);
    if (arguments.words.size() != 1) usage_error("give one dump file; see tmx7410 load --help");
    const LinkChoice choice = link_choice(arguments);
    // The file is read and planned before connecting, so a bad file or a dry run never touches the
    // chip.
    const chip::LoadPlan plan = read_dump(arguments.words[0]);
    for (const chip::LoadPlan::Skipped& skipped : plan.skipped)
        output.out << chip::register_label(*skipped.entry) << ": " << skipped.why << ", not written\n";
    if (arguments.has("--dry-run")) {
        for (const RegisterValue& p : plan.writes)
            output.out << chip::register_label(*p.entry) << ": would write " << hex(p.value) << '\n';
        return Exit::ok;
    }

    // A signal stops the load between two writes, never inside one.
    const StopSignals signals;
    const std::unique_ptr<chip::Chip> chip = chip::connect(choice, kToolWording);
    Exit result = Exit::ok;
    for (std::size_t done = 0; done < plan.writes.size(); ++done) {
        // The check comes before each write, so done is exactly the number of writes already made.
        if (signals.stop_requested()) throw interrupted(signals, plan.writes, done);
        const RegisterValue& p = plan.writes[done];
        chip->write(p.entry->address, p.value);
        // Every write is read back. A register holding another value is reported on both streams
        // and sets the mismatch exit, but the load goes on.
        const uint8_t held = chip->read(p.entry->address);
        output.out << chip::register_label(*p.entry) << ": wrote " << hex(p.value);
        if (held == p.value) {
            // std::endl flushes each line, so progress is out before a later write fails or a
            // signal stops the load.
            output.out << ", ok" << std::endl;
        } else {
            output.out << ", the chip holds " << hex(held) << std::endl;
            output.err << "tmx7410 load: " << chip::register_label(*p.entry) << ": wrote " << hex(p.value)
                       << ", the chip holds " << hex(held) << '\n';
            result = Exit::mismatch;
        }
    }
    return result;
}

}  // namespace evalapp::cli
