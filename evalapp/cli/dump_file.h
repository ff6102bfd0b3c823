#pragma once
// The JSON form of registers that dump writes and load takes back:
//   {"chip": "TMX7410", "registers": [{"address": 55, "key": "ext-temp-high", "name": ...,
//    "access": "read/write", "value": 85, "bits": [...], "celsius": 85}, ...]}
// Addresses and values are numbers; load also takes them as strings ("0x37", "0x55"), as
// earlier versions wrote them.

#include <QJsonObject>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "cli/register_lookup.h"

namespace evalapp::cli {

// One register's row.
QJsonObject json_row(const RegisterEntry& entry, uint8_t value);
// The whole document around `rows`, indented, with its final newline.
std::string json_dump(const QJsonArray& rows);

struct Planned {
    const RegisterEntry* entry;
    uint8_t value;
};

// The writes a dump file asks for, in the order of writing: what monitoring compares with
// first, the controls next, Configuration (which starts monitoring) last. Every row is checked
// first: a register of the map, named as the map names it, at most once, with a byte; a file
// that is not such a dump is a usage Failure, a file that cannot be read an io Failure. What is
// not written (read-only, status flags) is told on `notes`.
std::vector<Planned> read_dump(const std::string& path, std::ostream& notes);

}  // namespace evalapp::cli
