// tmx7410 dump and load: every register of the map out, the writable ones back in a safe order.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <iomanip>
#include <set>
#include <sstream>

#include "cli/connection.h"
#include "cli/numbers.h"
#include "cli/register_lookup.h"
#include "cli/verbs.h"
#include "vela/kernel/settings.h"

namespace evalapp::cli {

namespace {

using chip::decode_temperature;
using chip::holds_temperature;

QString q(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

std::string access_text(const RegisterEntry& entry) { return is_writable(entry) ? "read/write" : "read-only"; }

QJsonObject json_row(const RegisterEntry& entry, uint8_t value) {
    QJsonObject row{{"address", q(hex(entry.address))},
                    {"key", q(key_of(entry))},
                    {"name", q(entry.current_name)},
                    {"access", q(access_text(entry))},
                    {"value", q(hex(value))}};
    QJsonArray bits;
    for (const std::string& bit : bits_set(entry, value)) bits.append(q(bit));
    row["bits"] = bits;
    if (holds_temperature(entry.address)) row["celsius"] = decode_temperature(value);
    return row;
}

void print_row(std::ostream& out, const RegisterEntry& entry, uint8_t value) {
    out << hex(entry.address) << "  " << std::left << std::setw(26) << key_of(entry) << std::setw(12)
        << access_text(entry) << hex(value);
    std::string meaning;
    if (holds_temperature(entry.address)) meaning = std::to_string(decode_temperature(value)) + " C";
    for (const std::string& bit : bits_set(entry, value)) meaning += (meaning.empty() ? "" : ", ") + bit;
    out << (meaning.empty() ? "" : "  " + meaning) << '\n';
}

// The order of writing: what monitoring compares with first, the controls next, and the
// configuration, which starts monitoring, last.
int load_rank(const RegisterEntry& entry) {
    switch (entry.address) {
    case chip::reg::kConfiguration: return 2;
    case 0x4B: case 0xC0: return 1;  // Remote Function, Fan Speed Ramp
    default: return 0;
    }
}

bool loadable(const RegisterEntry& entry) {
    return is_writable(entry) && entry.label_index != chip::kInterruptStatusLabel;
}

struct Planned {
    const RegisterEntry* entry;
    uint8_t value;
};

[[noreturn]] void bad_dump(const std::string& file, const std::string& what) {
    usage_error(file + ": " + what + "; give a file written by tmx7410 dump --json");
}

QByteArray read_file(const std::string& path) {
    QFile file;
    const bool opened = path == "-" ? file.open(stdin, QIODevice::ReadOnly)
                                    : (file.setFileName(QString::fromStdString(path)), file.open(QIODevice::ReadOnly));
    if (!opened) usage_error("cannot read " + vela::settings::quoted(path) + ": " + file.errorString().toStdString());
    return file.readAll();
}

uint8_t row_value(const QJsonValue& value, const std::string& file, const std::string& where) {
    std::optional<uint32_t> byte;
    if (value.isString()) byte = parse_value(value.toString().toStdString(), 0xFF);
    else if (value.isDouble() && value.toDouble() == double(value.toInt(-1)) && value.toInt(-1) >= 0)
        byte = uint32_t(value.toInt());
    if (!byte || *byte > 0xFF) bad_dump(file, where + ": the value is not a byte (0 to 255)");
    return uint8_t(*byte);
}

// Every row checked: a register of the map, named as the map names it, at most once, with a byte.
std::vector<Planned> read_dump(const std::string& file, std::ostream& notes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(read_file(file), &error);
    if (document.isNull()) bad_dump(file, "not JSON (" + error.errorString().toStdString() + ")");
    if (document.object().value("chip").toString() != "TMX7410") bad_dump(file, "not a TMX7410's dump");
    const QJsonValue rows = document.object().value("registers");
    if (!rows.isArray()) bad_dump(file, "no list of registers");
    std::vector<Planned> plan;
    std::set<uint8_t> seen;
    for (const QJsonValue& value : rows.toArray()) {
        const QJsonObject row = value.toObject();
        const std::string where = "register " + std::to_string(seen.size() + 1);
        const auto address = parse_hex(row.value("address").toString().toStdString(), 0xFF);
        const RegisterEntry* entry = address ? entry_at(uint8_t(*address)) : nullptr;
        if (!entry) bad_dump(file, where + ": no register of the map at " + vela::settings::quoted(row.value("address").toString().toStdString()));
        if (row.contains("name") && row.value("name").toString() != q(entry->current_name))
            bad_dump(file, where + ": " + hex(entry->address) + " is " + std::string(entry->current_name) + ", not " +
                               vela::settings::quoted(row.value("name").toString().toStdString()));
        if (!seen.insert(entry->address).second) bad_dump(file, where + ": " + hex(entry->address) + " again");
        const uint8_t byte = row_value(row.value("value"), file, where);
        if (loadable(*entry)) plan.push_back({entry, byte});
        else notes << hex(entry->address) << ' ' << key_of(*entry) << ": "
                   << (is_writable(*entry) ? "status flags" : "read-only") << ", not written\n";
    }
    std::stable_sort(plan.begin(), plan.end(),
                     [](const Planned& a, const Planned& b) { return load_rank(*a.entry) < load_rank(*b.entry); });
    return plan;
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
    if (arguments.has("--json"))
        output.out << QJsonDocument(QJsonObject{{"chip", "TMX7410"}, {"registers", rows}}).toJson().toStdString();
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

    const std::unique_ptr<chip::Chip> chip = connect(choice);
    Exit result = Exit::ok;
    for (const Planned& p : plan) {
        chip->write(p.entry->address, p.value);
        const uint8_t held = chip->read(p.entry->address);
        output.out << hex(p.entry->address) << ' ' << key_of(*p.entry) << ": wrote " << hex(p.value);
        if (held == p.value) {
            output.out << ", ok\n";
        } else {
            output.out << ", the chip holds " << hex(held) << '\n';
            output.err << "tmx7410 load: " << hex(p.entry->address) << ' ' << key_of(*p.entry) << ": wrote "
                       << hex(p.value) << ", the chip holds " << hex(held) << '\n';
            result = Exit::mismatch;
        }
    }
    return result;
}

}  // namespace evalapp::cli
