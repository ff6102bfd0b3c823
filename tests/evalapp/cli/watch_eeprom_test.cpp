// watch and eeprom on the virtual machine: every CSV row is what the wire carried, and EEPROM
// bytes written are there to read back.

#include <algorithm>

#include "cli_fixture.h"
#include "sim/board.h"
#include "sim/eeprom.h"
#include "sim/tmx7410.h"
#include "virtual_machine.h"

namespace evalapp::test {
namespace {

// The fixture adds nothing to CliTest; it only groups the watch cases under their own name.
class WatchTest : public CliTest {};

// Reads a register byte as two's complement, so 249 gives -7, 127 stays 127 and 128 gives -128.
int as_celsius(int byte) { return byte >= 128 ? byte - 256 : byte; }

// Splits on every comma with no quoting, so "a,,b" gives {"a", "", "b"} and an empty row gives one
// empty field.
std::vector<std::string> fields_of(const std::string& row) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t comma; (comma = row.find(',', from)) != std::string::npos; from = comma + 1)
        fields.push_back(row.substr(from, comma - from));
    fields.push_back(row.substr(from));
    return fields;
}

TEST_F(WatchTest, ThousandRowsEachReadOnTheWire) {
    // The forced temperature and the poked fan value are what the first CSV row must show: -7 and
    // 64 (0x40).
    sim::Tmx7410& chip = *world_->port(0).board()->chip();
    chip.force_temperature(sim::Channel::internal, -7);
    chip.poke(0x19, 0x40);
    const std::string csv = vela::test::scratch_path("watch.csv");
    // An interval of 0 makes the thousand readings back to back.
    const Outcome result = tmx({"watch", "--port", "0x378", "--interval", "0", "--count", "1000", "--csv", csv});
    ASSERT_EQ(result.code, 0) << result.err;
    // Standard output tells the changes only: monitoring is stopped, so the first reading.
    const std::vector<std::string> changes = lines_of(result.out);
    // Only one change line appears because every reading returns the same values.
    ASSERT_EQ(changes.size(), 1u) << result.out;
    EXPECT_TRUE(changes[0].starts_with("internal -7 C, external ")) << changes[0];
    EXPECT_TRUE(changes[0].ends_with(" C, fan drive 64, interrupt status 0x00")) << changes[0];

    const std::vector<std::string> rows = lines_of(contents_of(csv));
    // One header line plus 1000 data rows.
    ASSERT_EQ(rows.size(), 1001u);
    EXPECT_EQ(rows[0], "time,internal_c,external_c,fan_drive,interrupt_status,status");
    std::vector<WireRead> reads = reads_on(wire());
    ASSERT_EQ(reads.size(), 1 + 4000u);  // the Company ID, then four registers per row
    for (std::size_t row = 0; row < 1000; ++row) {
        const std::vector<std::string> fields = fields_of(rows[row + 1]);
        ASSERT_EQ(fields.size(), 6u) << rows[row + 1];
        // 2024-05-01T12:00:00.125Z
        EXPECT_EQ(fields[0].size(), 24u) << fields[0];
        EXPECT_EQ(fields[0][10], 'T');
        EXPECT_EQ(fields[0].back(), 'Z');
        // Each row's four reads follow the single ID read, so row 0 uses reads 1 to 4 and row 999
        // uses reads 3997 to 4000.
        const WireRead* r = &reads[1 + 4 * row];
        ASSERT_EQ(r[0].reg, 0x27);
        ASSERT_EQ(r[1].reg, 0x26);
        ASSERT_EQ(r[2].reg, 0x19);
        ASSERT_EQ(r[3].reg, 0x41);
        // Each field is checked against the byte read on the wire for that same row, not against a
        // fixed expected value.
        EXPECT_EQ(fields[1], std::to_string(as_celsius(r[0].value)));
        EXPECT_EQ(fields[2], std::to_string(as_celsius(r[1].value)));
        EXPECT_EQ(fields[3], std::to_string(r[2].value));
        // A base of 16 lets stoi accept the "0x" prefix, so "0x00" parses to 0.
        EXPECT_EQ(std::stoi(fields[4], nullptr, 16), r[3].value);
        EXPECT_EQ(fields[5], "ok");
    }
    EXPECT_EQ(fields_of(rows[1])[1], "-7");
    EXPECT_EQ(fields_of(rows[1])[3], "64");
}

TEST_F(WatchTest, RowsGoToStandardOutputWithoutAFile) {
    const Outcome result = tmx({"watch", "--interval", "1", "--count", "3"});
    ASSERT_EQ(result.code, 0) << result.err;
    const std::vector<std::string> lines = lines_of(result.out);
    // Without --csv, the header and the three rows all go to standard output.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "time,internal_c,external_c,fan_drive,interrupt_status,status");
}

TEST_F(WatchTest, AFileThatCannotBeWrittenFailsBeforeTheBus) {
    const Outcome result = tmx({"watch", "--count", "1", "--csv", "/nonexistent/dir/log.csv"});
    // Exit code 3 together with an empty wire shows the file is opened before any bus traffic.
    EXPECT_EQ(result.code, 3);
    EXPECT_NE(result.err.find("cannot open '/nonexistent/dir/log.csv'"), std::string::npos) << result.err;
    EXPECT_TRUE(wire().empty());
}

struct EepromCase {
    const char* topology;
    std::vector<std::string> link;  // options naming the board
};
// This lets gtest name each parameter by its topology string in test output.
void PrintTo(const EepromCase& c, std::ostream* out) { *out << c.topology; }

class EepromTest : public CliTest, public testing::WithParamInterface<EepromCase> {
protected:
    // words is taken by value so the inserts leave the caller's list alone. The board options come
    // after the subcommand's own arguments.
    Outcome eeprom(std::vector<std::string> words) {
        words.insert(words.begin(), "eeprom");
        words.insert(words.end(), GetParam().link.begin(), GetParam().link.end());
        return tmx(words);
    }
};

TEST_P(EepromTest, WrittenBytesReadBack) {
    machine(GetParam().topology);
    // 171 is decimal for 0xAB, so byte values can be given either way and are echoed in hex.
    const Outcome written = eeprom({"write", "0x01F0", "0x12", "0x34", "171"});
    EXPECT_EQ(written.code, 0) << written.err;
    EXPECT_EQ(written.out, "0x01F0: 12 34 AB\n");
    const sim::SerialEeprom& memory = *world_->port(0).board()->eeprom();
    EXPECT_EQ(memory.peek(0x01F0), 0x12);
    EXPECT_EQ(memory.peek(0x01F1), 0x34);
    EXPECT_EQ(memory.peek(0x01F2), 0xAB);
    // On the wire: the EEPROM's address, the two memory address bytes, the data.
    const std::vector<std::string> events = wire();
    const std::vector<std::string> first_write{"start", "0xA0", "ack", "0x01", "ack", "0xF0", "ack", "0x12", "ack", "stop"};
    // std::search requires this exact sequence as one unbroken run somewhere in the wire events.
    EXPECT_NE(std::search(events.begin(), events.end(), first_write.begin(), first_write.end()), events.end());

    // "1F0" without a prefix is read as hex and names the same address as 0x01F0.
    const Outcome read = eeprom({"read", "1F0", "3"});
    EXPECT_EQ(read.code, 0) << read.err;
    EXPECT_EQ(read.out, "0x01F0: 12 34 AB\n");
}

TEST_P(EepromTest, ReadPrintsRowsOfSixteen) {
    machine(GetParam().topology);
    sim::SerialEeprom& memory = *world_->port(0).board()->eeprom();
    // Bytes i*15 run from 00 to FF, and i = 17 lands on 0xFFFF, the last address.
    for (int i = 0; i < 18; ++i) memory.poke(uint16_t(0xFFEE + i), uint8_t(i * 15));
    const Outcome read = eeprom({"read", "0xFFEE", "18"});
    EXPECT_EQ(read.code, 0) << read.err;
    // The dump starts a new row every sixteen bytes, so the last two bytes begin a row at 0xFFFE.
    EXPECT_EQ(read.out,
              "0xFFEE: 00 0F 1E 2D 3C 4B 5A 69 78 87 96 A5 B4 C3 D2 E1\n"
              "0xFFFE: F0 FF\n");
    // Nineteen bytes from 0xFFEE would reach 0x10000, so the read is refused with code 2.
    EXPECT_EQ(eeprom({"read", "0xFFEE", "19"}).code, 2);  // beyond the memory's end
}

// The first two boards have a chip and need no link options. The third has no chip and names its
// port and polarity explicitly.
INSTANTIATE_TEST_SUITE_P(Boards, EepromTest,
                         testing::Values(EepromCase{"port 0x378 board chip eeprom", {}},
                                         EepromCase{"port 0x378 board=inverted chip eeprom", {}},
                                         EepromCase{"port 0x378 board=inverted eeprom", {"--port", "378", "--inverted"}}));

}  // namespace
}  // namespace evalapp::test
