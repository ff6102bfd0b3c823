/*
 * Reads the register bit-name table from JSON once, on the first call to expected_bit_names, and
 * keeps it for the rest of the process. A missing file, a register without eight names, or an
 * empty table throws std::runtime_error. expected_names_set turns a register value into the names
 * of its set bits.
 */
#include "expected_bit_names.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace evalapp::test {

namespace {

std::vector<ExpectedBits> read_table() {
    QFile file(VELA_TEST_DATA "/register_bit_names.json");
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + file.fileName().toStdString());
    std::vector<ExpectedBits> table;
    for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).object().value("registers").toArray()) {
        const QJsonObject row = value.toObject();
        // A missing address or key gives 0 or an empty string, because of the QJsonValue
        // conversion defaults.
        ExpectedBits reg{row.value("address").toInt(), row.value("key").toString().toStdString(), {}};
        const QJsonArray bits = row.value("bits").toArray();
        if (bits.size() != 8) throw std::runtime_error("register " + reg.key + " needs eight bit names");
        for (int bit = 0; bit < 8; ++bit) reg.bits[std::size_t(bit)] = bits[bit].toString().toStdString();
        table.push_back(reg);
    }
    if (table.empty()) throw std::runtime_error("no registers in " + file.fileName().toStdString());
    return table;
}

}  // namespace

const std::vector<ExpectedBits>& expected_bit_names() {
    // The function-local static is built once. If read_table throws, the static stays unbuilt and
    // the next call reads the file again.
    static const std::vector<ExpectedBits> table = read_table();
    return table;
}

std::vector<std::string> expected_names_set(const ExpectedBits& reg, int value) {
    std::vector<std::string> names;
    // Only bits 0 to 7 are looked at. For example, 0x05 gives the names of bits 0 and 2.
    for (int bit = 0; bit < 8; ++bit)
        if (value & (1 << bit)) names.push_back(reg.bits[std::size_t(bit)]);
    return names;
}

}  // namespace evalapp::test
