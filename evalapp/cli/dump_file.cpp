/*
 * Builds the JSON rows and the document that dump writes, and turns such a document back into
 * register writes for load. register_rows checks the file as a whole: its size, JSON syntax,
 * repeated keys, the chip tag and a non-empty register list. read_dump then checks each row
 * against the register map, keeps the writable registers that are not status flags, and orders
 * them by load_rank. Every refusal goes through bad_dump, a usage error naming the file.
 */
#include "cli/dump_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <set>

#include "cli/failure.h"
#include "cli/input_file.h"
#include "cli/json_keys.h"
#include "cli/numbers.h"
#include "vela/kernel/settings.h"

namespace evalapp::cli {

namespace {

using chip::decode_temperature;
using chip::holds_temperature;

QString q(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

std::string access_text(const RegisterEntry& entry) { return is_writable(entry) ? "read/write" : "read-only"; }

// stable_sort keeps file order within a rank. A file listing Configuration, Fan Speed Ramp, then a
// temperature limit loads the limit first, then Fan Speed Ramp, then Configuration.
int load_rank(const RegisterEntry& entry) {
    switch (entry.address) {
    case chip::reg::kConfiguration: return 2;
    case chip::reg::kRemoteFunction: case chip::reg::kFanSpeedRamp: return 1;
    default: return 0;
    }
}

bool loadable(const RegisterEntry& entry) {
    // Writable registers whose bits clear on one are reported as status flags instead of being
    // written.
    return is_writable(entry) && !chip::clears_on_one(entry);
}

[[noreturn]] void bad_dump(const std::string& file, const std::string& what) {
    usage_error(file + ": " + what + "; give a file written by tmx7410 dump --json");
}

// A byte as a number (85) or as a string ("0x55", "85"); nothing for anything else.
std::optional<uint8_t> byte_of(const QJsonValue& value, bool hex_string) {
    // Strings are parsed as hex for addresses and as a plain value for values, both capped at
    // 0xFF.
    std::optional<uint32_t> byte;
    if (value.isString()) {
        const std::string text = value.toString().toStdString();
        byte = hex_string ? parse_hex(text, 0xFF) : parse_value(text, 0xFF);
    } else if (value.isDouble() && value.toDouble() == double(value.toInt(-1)) && value.toInt(-1) >= 0) {
        byte = uint32_t(value.toInt());
    }
    if (!byte || *byte > 0xFF) return std::nullopt;
    return uint8_t(*byte);
}

std::string shown(const QJsonValue& value) {
    if (value.isString()) return vela::settings::quoted(value.toString().toStdString());
    // Wrapping the value in an array lets QJsonDocument write any value; the compact "[85]" then
    // loses its brackets to give 85.
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1).toStdString();
}

QJsonArray register_rows(const std::string& file) {
    const InputFile input = read_input_file(file, kMaxDumpBytes);
    if (input.too_large) bad_dump(file, "larger than 1 MiB, which no dump is");
    QJsonParseError error{};
    const QByteArray text = QByteArray::fromStdString(input.text);
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (document.isNull()) bad_dump(file, "not JSON (" + error.errorString().toStdString() + ")");
    // This runs on the raw text because the parsed object holds one value per key. It comes after
    // the syntax check, so it only ever sees valid JSON.
    if (const auto key = repeated_key(input.text)) bad_dump(file, "the key " + vela::settings::quoted(*key) + " appears twice in one object");
    if (document.object().value("chip").toString() != "TMX7410") bad_dump(file, "not a TMX7410's dump");
    const QJsonValue rows = document.object().value("registers");
    if (!rows.isArray()) bad_dump(file, "no list of registers");
    if (rows.toArray().isEmpty()) bad_dump(file, "the list of registers is empty");
    return rows.toArray();
}

}  // namespace

QJsonObject json_row(const RegisterEntry& entry, uint8_t value) {
    QJsonObject row{{"address", entry.address},
                    {"key", q(key_of(entry))},
                    {"name", q(entry.current_name)},
                    {"access", q(access_text(entry))},
                    {"value", value}};
    QJsonArray bits;
    for (const std::string& bit : bits_set(entry, value)) bits.append(q(bit));
    row["bits"] = bits;
    // Only temperature registers get a celsius field; bits is always present, possibly empty.
    if (holds_temperature(entry.address)) row["celsius"] = decode_temperature(value);
    return row;
}

std::string json_dump(const QJsonArray& rows) {
    return QJsonDocument(QJsonObject{{"chip", "TMX7410"}, {"registers", rows}}).toJson().toStdString();
}

std::vector<Planned> read_dump(const std::string& file, std::ostream& notes) {
    std::vector<Planned> plan;
    std::set<uint8_t> seen;
    for (const QJsonValue& value : register_rows(file)) {
        const QJsonObject row = value.toObject();
        // seen grows by one for each accepted row, read-only ones included, so this is the row's
        // 1-based position.
        const std::string where = "register " + std::to_string(seen.size() + 1);
        const auto address = byte_of(row.value("address"), true);
        const RegisterEntry* entry = address ? entry_at(*address) : nullptr;
        if (!entry) bad_dump(file, where + ": no register of the map at " + shown(row.value("address")));
        // The name is optional, but when it is given it must match the map's current name exactly.
        if (row.contains("name") && row.value("name").toString() != q(entry->current_name))
            bad_dump(file, where + ": " + hex(entry->address) + " is " + std::string(entry->current_name) + ", not " +
                               shown(row.value("name")));
        if (!seen.insert(entry->address).second) bad_dump(file, where + ": " + hex(entry->address) + " again");
        const auto byte = byte_of(row.value("value"), false);
        if (!byte) bad_dump(file, where + ": the value is not a byte (0 to 255)");
        // Rows that will not be written have still passed every check above.
        if (loadable(*entry)) plan.push_back({entry, *byte});
        else notes << hex(entry->address) << ' ' << key_of(*entry) << ": "
                   << (is_writable(*entry) ? "status flags" : "read-only") << ", not written\n";
    }
    std::stable_sort(plan.begin(), plan.end(),
                     [](const Planned& a, const Planned& b) { return load_rank(*a.entry) < load_rank(*b.entry); });
    return plan;
}

}  // namespace evalapp::cli
