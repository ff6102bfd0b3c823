#pragma once
// The JSON form of registers that the tool's dump writes and its load takes back, and that
// Python's dump() gives and load() takes: written and read here only.
//   {"chip": "TMX7410", "registers": [{"address": 55, "key": "ext-temp-high", "name": ...,
//    "access": "read/write", "value": 85, "bits": [...], "celsius": 85}, ...]}
// Addresses and values are numbers; a load also takes them as strings ("0x37", "0x55"), as
// earlier versions wrote them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chip/chip.h"
#include "chip/failure.h"
#include "chip/register_map.h"

namespace evalapp::chip {

// A dump is a few kilobytes; nothing near this is one.
inline constexpr std::size_t kMaxDumpBytes = 1024 * 1024;

struct RegisterValue {
    const RegisterEntry* entry;
    uint8_t value;
};

// Every register of the map, read in the map's order.
std::vector<RegisterValue> read_all_registers(Chip& chip);

// The whole document around `rows`, indented, with its final newline.
std::string dump_json(const std::vector<RegisterValue>& rows);

// A text that is no dump of this chip: `row` is the index in "registers" of the row at fault,
// when one is; what() says it as "registers[1]: the value is not a byte (0 to 255)".
class BadDump : public Failure {
public:
    BadDump(std::optional<std::size_t> row, const std::string& detail);
    const std::optional<std::size_t>& row() const { return row_; }
    const std::string& detail() const { return detail_; }

private:
    std::optional<std::size_t> row_;
    std::string detail_;
};

// What a text of more than kMaxDumpBytes is, for a reader that stopped at the bound.
BadDump dump_too_large();

struct LoadPlan {
    // In the order of writing: what monitoring compares with first, the controls next,
    // Configuration (which starts monitoring) last.
    std::vector<RegisterValue> writes;
    // What is not written, in the document's order, and why: "read-only", "status flags".
    struct Skipped {
        const RegisterEntry* entry;
        std::string_view why;
    };
    std::vector<Skipped> skipped;
};

// The writes `json` asks for. Every row is checked first: a register of the map, named as the
// map names it, at most once, with a byte; anything else throws BadDump.
LoadPlan plan_load(std::string_view json);

}  // namespace evalapp::chip
