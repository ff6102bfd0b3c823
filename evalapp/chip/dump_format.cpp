/*
 * Converts between the chip's registers and a JSON dump, and checks a dump before turning it into
 * an ordered list of writes. A dump reads every register of the map and gives each its key, name,
 * access and set bits, plus degrees Celsius for temperature registers. A load parses the text,
 * throws a BadDump at the first fault, and splits the rows into writes and skipped registers.
 * plan_load itself writes nothing.
 */
#include "chip/dump_format.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <set>

#include "chip/json_keys.h"
#include "chip/numbers.h"
#include "chip/register_lookup.h"
#include "vela/text/quoted.h"

namespace evalapp::chip {

namespace {

QString q(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

std::string access_text(const RegisterEntry& entry) { return is_writable(entry) ? "read/write" : "read-only"; }

// Configuration ranks last. The remote function and fan speed ramp come after the rest but before
// it.
int load_rank(const RegisterEntry& entry) {
    switch (entry.address) {
    case reg::kConfiguration: return 2;
    case reg::kRemoteFunction: case reg::kFanSpeedRamp: return 1;
    default: return 0;
    }
}

// Writable registers that clears_on_one marks are skipped as status flags, as are read-only ones.
bool loadable(const RegisterEntry& entry) { return is_writable(entry) && !clears_on_one(entry); }

// A byte as a number (85) or as a string ("0x55", "85"); nothing for anything else.
std::optional<uint8_t> byte_of(const QJsonValue& value, bool hex_string) {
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
    if (value.isString()) return vela::text::quoted(value.toString().toStdString());
    // Any other value is written as compact JSON by wrapping it in an array and stripping the
    // brackets: 55 becomes [55], then 55.
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1).toStdString();
}

[[noreturn]] void bad_dump(const std::string& detail) { throw BadDump(std::nullopt, detail); }
[[noreturn]] void bad_row(std::size_t index, const std::string& detail) { throw BadDump(index, detail); }

QJsonArray register_rows(std::string_view json) {
    // The bound is checked before parsing, so an oversized text is never parsed.
    if (json.size() > kMaxDumpBytes) throw dump_too_large();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json.data(), qsizetype(json.size())), &error);
    if (document.isNull()) bad_dump("not JSON (" + error.errorString().toStdString() + ")");
    // Checked on the raw text, because a parsed object keeps only one value per key and would hide
    // the repeat.
    if (const auto key = repeated_key(json))
        bad_dump("the key " + vela::text::quoted(*key) + " appears twice in one object");
    // A document whose top level is not an object gives an empty object here and is reported as
    // having no "chip". A non-string "chip" converts to an empty string and fails the comparison.
    const QJsonValue chip = document.object().value("chip");
    if (chip.toString() != "TMX7410")
        bad_dump(std::string("not a TMX7410's dump (") +
                 (chip.isUndefined() ? "no \"chip\"" : "\"chip\" is " + shown(chip) + ", not 'TMX7410'") + ")");
    const QJsonValue rows = document.object().value("registers");
    if (!rows.isArray()) bad_dump("no list of registers (\"registers\")");
    if (rows.toArray().isEmpty()) bad_dump("the list of registers is empty");
    return rows.toArray();
}

QJsonObject json_row(const RegisterEntry& entry, uint8_t value) {
    QJsonObject row{{"address", entry.address},
                    {"key", q(key_of(entry))},
                    {"name", q(entry.current_name)},
                    {"access", q(access_text(entry))},
                    {"value", value}};
    QJsonArray bits;
    for (const std::string& bit : bits_set(entry, value)) bits.append(q(bit));
    row["bits"] = bits;
    if (holds_temperature(entry.address)) row["celsius"] = decode_temperature(value);
    return row;
}

}  // namespace

BadDump::BadDump(std::optional<std::size_t> row, const std::string& detail)
    : Failure(FailureKind::usage, (row ? "registers[" + std::to_string(*row) + "]: " : std::string()) + detail),
      row_(row),
      detail_(detail) {}

BadDump dump_too_large() { return BadDump(std::nullopt, "larger than 1 MiB, which no dump is"); }

std::vector<RegisterValue> read_all_registers(Chip& chip) {
    std::vector<RegisterValue> rows;
    // Each register is read from the chip in turn. If a read throws, no rows are returned.
    for (const RegisterEntry& entry : register_map()) rows.push_back({&entry, chip.read(entry.address)});
    return rows;
}

std::string dump_json(const std::vector<RegisterValue>& rows) {
    QJsonArray array;
    for (const RegisterValue& row : rows) array.append(json_row(*row.entry, row.value));
    return QJsonDocument(QJsonObject{{"chip", "TMX7410"}, {"registers", array}}).toJson().toStdString();
}

LoadPlan plan_load(std::string_view json) {
    LoadPlan plan;
    std::set<uint8_t> seen;
    const QJsonArray rows = register_rows(json);
    for (std::size_t index = 0; index < std::size_t(rows.size()); ++index) {
        // A row that is not an object reads as empty, so it fails on its address.
        const QJsonObject row = rows[qsizetype(index)].toObject();
        const auto address = byte_of(row.value("address"), true);
        const RegisterEntry* entry = address ? entry_at(*address) : nullptr;
        if (!entry) bad_row(index, "no register of the map at " + shown(row.value("address")));
        if (row.contains("name") && row.value("name").toString() != q(entry->current_name))
            bad_row(index, hex(entry->address) + " is " + std::string(entry->current_name) + ", not " + shown(row.value("name")));
        // The name is checked before the repeat, so a row with both faults reports the name.
        if (!seen.insert(entry->address).second) bad_row(index, hex(entry->address) + " again");
        const auto byte = byte_of(row.value("value"), false);
        if (!byte) bad_row(index, "the value is not a byte (0 to 255)");
        if (loadable(*entry)) plan.writes.push_back({entry, *byte});
        else plan.skipped.push_back({entry, is_writable(*entry) ? "status flags" : "read-only"});
    }
    // The sort is stable, so rows of equal rank keep the document's order. Configuration, of rank
    // 2, is written last wherever its row stands.
    std::stable_sort(plan.writes.begin(), plan.writes.end(), [](const RegisterValue& a, const RegisterValue& b) {
        return load_rank(*a.entry) < load_rank(*b.entry);
    });
    return plan;
}

}  // namespace evalapp::chip
