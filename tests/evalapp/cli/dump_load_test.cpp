// dump and load: every register of the map out, the writable ones back in a safe order, and a
// file that is not a dump refused before the bus.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <set>

#include "cli_fixture.h"
#include "expected_bit_names.h"
#include "sim/board.h"
#include "sim/port.h"
#include "sim/tmx7410.h"
#include "virtual_machine.h"

namespace evalapp::test {
namespace {

// One expected row of the dump: the address as hex text, the name and the access, all compared
// with the JSON.
struct MapRow {
    const char* address;
    const char* name;
    const char* access;
};

// The TMX7410's registers in label order, as the register map gives them.
const MapRow kMap[] = {
    {"0x3E", "Company ID", "read-only"},
    {"0x3F", "Revision", "read-only"},
    {"0x40", "Configuration", "read/write"},
    {"0x41", "Interrupt Status", "read/write"},
    {"0x43", "Interrupt Mask", "read/write"},
    {"0x4C", "Alert Status", "read-only"},
    {"0x13", "Local temp. trip point", "read/write"},
    {"0x14", "External temp. trip point", "read/write"},
    {"0x17", "Default local temp. trip point", "read-only"},
    {"0x18", "Default external temp. trip point", "read-only"},
    {"0x19", "Analog Output", "read/write"},
    {"0x20", "External Temp 2 measured ", "read-only"},
    {"0x26", "External Temp Measured", "read-only"},
    {"0x27", "Internal Temp. Measured", "read-only"},
    {"0x2B", "Ext. Temp. 2 high limit", "read/write"},
    {"0x2C", "Ext. Temp. 2 low limit", "read/write"},
    {"0x37", "Ext. Temp. high limit", "read/write"},
    {"0x38", "Ext. Temp. low limit", "read/write"},
    {"0x39", "Internal Temp. high limit", "read/write"},
    {"0x3A", "Internal Temp. low limit", "read/write"},
    {"0x4B", "Remote Function", "read/write"},
    {"0xC0", "Fan Speed Ramp", "read/write"},
};

// What the chip compares as temperatures reads as degrees: the measured ones, their limits and
// the trip points.
const std::set<std::string> kTemperatures{"0x13", "0x14", "0x17", "0x18", "0x20", "0x26", "0x27",
                                          "0x2B", "0x2C", "0x37", "0x38", "0x39", "0x3A"};

// Upper-case, two digits, as the tool prints bytes: 85 gives "0x55".
std::string hex_text(int byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

// Wraps rows in the smallest object a load accepts; dump_of("") gives an empty list.
std::string dump_of(const std::string& rows) { return R"({"chip": "TMX7410", "registers": [)" + rows + "]}"; }
// Uses the string form for the address and value; loading it writes 0x50 to ext-temp-high.
const std::string kGoodRow = R"({"address": "0x37", "name": "Ext. Temp. high limit", "value": "0x50"})";

class DumpLoadTest : public CliTest {
protected:
    // Relies on the machine having a board with a chip on port 0; nothing is checked before the
    // dereference.
    sim::Tmx7410& chip() { return *world_->port(0).board()->chip(); }

    // Saves the dump under name so a later load can read it by scratch_path(name), and returns the
    // text so two dumps can be compared.
    std::string dump_to(const std::string& name) {
        const Outcome result = tmx({"dump", "--json"});
        EXPECT_EQ(result.code, 0) << result.err;
        const std::string path = vela::test::scratch_path(name);
        std::ofstream(path) << result.out;
        return result.out;
    }
    std::string file_with(const std::string& name, const std::string& text) {
        const std::string path = vela::test::scratch_path(name);
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(DumpLoadTest, JsonDumpHoldsEveryRegisterOfTheMapInOrder) {
    // A negative reading checks the sign: row 12 (0x26) must hold 253, which is -3 as a
    // two's-complement byte.
    chip().force_temperature(sim::Channel::external, -3);
    const QJsonDocument dump = QJsonDocument::fromJson(QByteArray::fromStdString(dump_to("map.json")));
    EXPECT_EQ(dump.object().value("chip").toString(), "TMX7410");
    const QJsonArray rows = dump.object().value("registers").toArray();
    ASSERT_EQ(rows.size(), 22);
    for (int i = 0; i < 22; ++i) {
        const QJsonObject row = rows[i].toObject();
        const MapRow& expected = kMap[i];
        // The dump gives the address as a number, so the expected hex text is parsed in base 16.
        EXPECT_EQ(row.value("address").toInt(), std::stoi(expected.address, nullptr, 16)) << i;
        EXPECT_EQ(row.value("name").toString().toStdString(), expected.name) << i;
        EXPECT_EQ(row.value("access").toString().toStdString(), expected.access) << i;
        // Only the registers in kTemperatures may carry a celsius field.
        EXPECT_EQ(row.contains("celsius"), kTemperatures.contains(expected.address)) << expected.address;
    }
    // 65 is 0x41, so bits 0 and 6 are the only ones named.
    EXPECT_EQ(rows[0].toObject().value("value"), QJsonValue(65));
    EXPECT_EQ(rows[0].toObject().value("bits").toArray(), (QJsonArray{"Bit 0", "Bit 6"}));
    EXPECT_EQ(rows[12].toObject().value("value"), QJsonValue(253));
    EXPECT_EQ(rows[12].toObject().value("celsius").toInt(), -3);
    // On the wire: the Company ID of the chip check, then each register once, in the map's order.
    const std::vector<WireRead> reads = reads_on(wire());
    // 23 reads: the Company ID read of the chip check, then the 22 rows; the loop skips that first
    // read.
    ASSERT_EQ(reads.size(), 23u);
    for (int i = 0; i < 22; ++i) EXPECT_EQ(reads[std::size_t(i) + 1].reg, std::stoi(kMap[i].address, nullptr, 16));
}

TEST_F(DumpLoadTest, TextDumpNamesBitsAndDegrees) {
    // poke sets registers without bus traffic, so only the dump's own reads reach the trace.
    chip().poke(0x40, 0x81);
    chip().poke(0x39, 0xF6);
    const Outcome result = tmx({"dump"});
    ASSERT_EQ(result.code, 0) << result.err;
    const std::vector<std::string> lines = lines_of(result.out);
    // A header line precedes the 22 rows, so row i is lines[i + 1]: Configuration is lines[3] and
    // 0x39 is lines[19].
    ASSERT_EQ(lines.size(), 23u);
    EXPECT_EQ(lines[3], "0x40  configuration             read/write  0x81  Reserved, START");
    // 0xF6 as a signed byte is -10, and its set bits are 1, 2, 4, 5, 6 and 7.
    EXPECT_EQ(lines[19], "0x39  int-temp-high             read/write  0xF6  -10 C, Bit 1, Bit 2, Bit 4, Bit 5, Bit 6, Bit 7");
}

// Every register with every bit set (but those the chip was made with, and what conversions leave
// of the rest): each row names the bits its value has, as the data sheet names them.
TEST_F(DumpLoadTest, JsonDumpNamesTheBitsOfEveryRegister) {
    // These keep the values the chip holds; everything else gets 0xFF.
    const std::set<int> made{0x3E, 0x3F, 0x17, 0x18, 0x20};
    for (const ExpectedBits& reg : expected_bit_names())
        if (!made.contains(reg.address)) chip().poke(uint8_t(reg.address), 0xFF);
    const QJsonArray rows =
        QJsonDocument::fromJson(QByteArray::fromStdString(dump_to("bits.json"))).object().value("registers").toArray();
    ASSERT_EQ(std::size_t(rows.size()), expected_bit_names().size());
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        const auto reg = std::find_if(expected_bit_names().begin(), expected_bit_names().end(),
                                      [&](const ExpectedBits& e) { return e.address == row.value("address").toInt(); });
        ASSERT_NE(reg, expected_bit_names().end()) << row.value("address").toInt();
        SCOPED_TRACE(reg->key);
        EXPECT_EQ(row.value("key").toString().toStdString(), reg->key);
        std::vector<std::string> bits;
        for (const QJsonValue& bit : row.value("bits").toArray()) bits.push_back(bit.toString().toStdString());
        // Checked against the value read back, not 0xFF, since conversions may have changed bits
        // after the poke.
        EXPECT_EQ(bits, expected_names_set(*reg, row.value("value").toInt()));
    }
    // rows[2] is Configuration; with every bit set, START is named last.
    EXPECT_EQ(rows[2].toObject().value("bits").toArray().last().toString(), "START");
    // With only 0x80 set, START is the only name left on the Configuration line.
    ASSERT_EQ(tmx({"set", "configuration", "0x80"}).code, 0);
    const Outcome start = tmx({"dump"});
    EXPECT_NE(start.out.find("0x40  configuration             read/write  0x80  START\n"), std::string::npos) << start.out;
}

TEST_F(DumpLoadTest, LoadOfAnEarlierDumpPutsTheChipBack) {
    const std::string first = dump_to("first.json");
    // With --celsius, "0x50" is refused with code 2 and nothing is changed.
    ASSERT_EQ(tmx({"set", "ext-temp-high", "0x50", "--celsius"}).code, 2);  // 0x50 is no temperature
    // One set takes several name and value pairs, each as degrees.
    ASSERT_EQ(tmx({"set", "--celsius", "ext-temp-high", "50", "int-temp-low", "-5"}).code, 0);
    ASSERT_EQ(tmx({"set", "0x40", "0x00", "0x43", "0x21"}).code, 0);
    EXPECT_NE(dump_to("changed.json"), first);
    // Remembers how much traffic came before, so only the load's writes are checked.
    const std::size_t traffic_before = wire().size();

    const Outcome load = tmx({"load", vela::test::scratch_path("first.json")});
    EXPECT_EQ(load.code, 0) << load.err;
    // The load restores every writable register, so the new dump matches the first text exactly.
    EXPECT_EQ(dump_to("second.json"), first);

    // Limits and the rest first, the configuration last; nothing read-only, no status flags.
    std::vector<std::string> events = wire();
    events.erase(events.begin(), events.begin() + std::ptrdiff_t(traffic_before));
    std::vector<int> written;
    for (const WireWrite& w : writes_on(events)) written.push_back(w.reg);
    // 13 writes: every read/write register except Interrupt Status (0x41), with Interrupt Mask
    // first and Configuration last.
    EXPECT_EQ(written, (std::vector<int>{0x43, 0x13, 0x14, 0x19, 0x2B, 0x2C, 0x37, 0x38, 0x39, 0x3A, 0x4B, 0xC0, 0x40}));
    const std::vector<std::string> report = lines_of(load.out);
    // 0x55 is the value ext-temp-high held before the set to 50 degrees.
    EXPECT_NE(std::find(report.begin(), report.end(), "0x37 ext-temp-high: wrote 0x55, ok"), report.end()) << load.out;
    EXPECT_NE(std::find(report.begin(), report.end(), "0x41 interrupt-status: status flags, not written"), report.end());
    EXPECT_NE(std::find(report.begin(), report.end(), "0x3E company-id: read-only, not written"), report.end());
}

TEST_F(DumpLoadTest, DryRunShowsThePlanWithoutTheBus) {
    dump_to("plan.json");
    const std::size_t traffic_before = wire().size();
    const Outcome result = tmx({"load", "--dry-run", vela::test::scratch_path("plan.json")});
    EXPECT_EQ(result.code, 0) << result.err;
    const std::vector<std::string> lines = lines_of(result.out);
    ASSERT_FALSE(lines.empty());
    // The plan ends with Configuration, with the value 0x01 taken from the dump.
    EXPECT_EQ(lines.back(), "0x40 configuration: would write 0x01");
    // Not even the chip check reaches the bus.
    EXPECT_EQ(wire().size(), traffic_before);
}

// SIGINT arrives while the fifth write (Ext. Temp. 2 High) is on the wire: that write is
// finished and read back, none after it is made, Configuration keeps its old value, and
// standard error says which registers were written and which were not.
TEST_F(DumpLoadTest, InterruptedLoadFinishesTheWriteInFlightAndSaysWhatWasWritten) {
    const uint8_t dumped_limit = chip().read_register(0x2B);
    dump_to("interrupted.json");
    // Moves 0x2B off its dumped value, so seeing that value again shows the load's fifth write has
    // landed.
    chip().poke(0x2B, uint8_t(dumped_limit + 1));
    // A Configuration different from the dump shows whether the final write was made.
    chip().poke(0x40, 0x00);
    const std::size_t traffic_before = wire().size();
    bool raised = false;
    // Called on port accesses; SIGINT is raised once, as soon as 0x2B holds the dumped value
    // again.
    world_->port(0).set_watcher([&](const sim::VirtualPort&, const sim::PortAccess&) {
        if (!raised && chip().read_register(0x2B) == dumped_limit) raised = raise(SIGINT) == 0;
    });
    const Outcome load = tmx({"load", vela::test::scratch_path("interrupted.json")});
    // Clears the watcher so it cannot run after the lambda's captured locals are gone.
    world_->port(0).set_watcher(nullptr);

    ASSERT_TRUE(raised);
    // 5 is the exit code of an interrupted load; 2 is used for files that are refused.
    EXPECT_EQ(load.code, 5);
    EXPECT_EQ(load.err,
              "tmx7410 load: stopped by SIGINT after 5 of 13 writes\n"
              "  written: 0x43 interrupt-mask, 0x13 local-temp-trip, 0x14 remote-temp-trip, 0x19 analog-output, "
              "0x2B ext-temp-2-high\n"
              "  not written: 0x2C ext-temp-2-low, 0x37 ext-temp-high, 0x38 ext-temp-low, 0x39 int-temp-high, "
              "0x3A int-temp-low, 0x4B remote-function, 0xC0 fan-speed-ramp-reg, 0x40 configuration\n"
              "the chip keeps running on its old Configuration; load the file again to write them all\n");
    const std::vector<std::string> report = lines_of(load.out);
    ASSERT_GE(report.size(), 5u);
    // The write in flight is finished and read back before the load stops.
    EXPECT_EQ(report.back(), "0x2B ext-temp-2-high: wrote " + hex_text(dumped_limit) + ", ok");
    std::vector<std::string> events = wire();
    events.erase(events.begin(), events.begin() + std::ptrdiff_t(traffic_before));
    std::vector<int> written;
    for (const WireWrite& w : writes_on(events)) written.push_back(w.reg);
    EXPECT_EQ(written, (std::vector<int>{0x43, 0x13, 0x14, 0x19, 0x2B}));
    // Configuration, last in the order, is never written, so it keeps the 0x00 poked above.
    EXPECT_EQ(chip().read_register(0x40), 0x00);
}

// Dumps of earlier versions wrote addresses and values as strings; they still load.
TEST_F(DumpLoadTest, LoadTakesTheOlderStringForm) {
    // Both string forms load: "0x50" read as hex, and "7" written as 0x07.
    const Outcome load = tmx({"load", file_with("old-form.json", dump_of(kGoodRow + R"(, {"address": "0x38", "value": "7"})"))});
    EXPECT_EQ(load.code, 0) << load.err;
    EXPECT_EQ(load.out, "0x37 ext-temp-high: wrote 0x50, ok\n0x38 ext-temp-low: wrote 0x07, ok\n");
    EXPECT_EQ(chip().read_register(0x37), 0x50);
    EXPECT_EQ(chip().read_register(0x38), 0x07);
}

// label names the case in test output through PrintTo; message only needs to appear somewhere in
// standard error.
struct BadDumpCase {
    const char* label;
    std::string text;
    std::string message;
};
void PrintTo(const BadDumpCase& c, std::ostream* out) { *out << c.label; }

class BadDumpTest : public DumpLoadTest, public testing::WithParamInterface<BadDumpCase> {};

TEST_P(BadDumpTest, RefusedBeforeTheBus) {
    const std::string path = file_with("bad.json", GetParam().text);
    const Outcome result = tmx({"load", path});
    EXPECT_EQ(result.code, 2);
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    // The trace starts when the machine is built, so an empty wire means the load made no bus
    // access at all.
    EXPECT_TRUE(wire().empty());
    // 85 (0x55) is the value ext-temp-high holds on a freshly built machine, so the chip is
    // unchanged.
    EXPECT_EQ(chip().read_register(0x37), 85);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadDumpTest,
    testing::Values(
        BadDumpCase{"not JSON", "0x37 0x50", "not JSON"},
        BadDumpCase{"another chip", R"({"chip": "TMX3120", "registers": []})", "not a TMX7410's dump"},
        BadDumpCase{"unknown address", dump_of(kGoodRow + R"(, {"address": "0x42", "value": "1"})"),
                    "register 2: no register of the map at '0x42'"},
        BadDumpCase{"another name", dump_of(R"({"address": "0x37", "name": "Configuration", "value": "1"})"),
                    "0x37 is Ext. Temp. high limit, not 'Configuration'"},
        BadDumpCase{"value beyond a byte", dump_of(kGoodRow + R"(, {"address": "0x38", "value": 256})"),
                    "register 2: the value is not a byte"},
        BadDumpCase{"twice", dump_of(kGoodRow + ", " + kGoodRow), "register 2: 0x37 again"},
        BadDumpCase{"an empty list", dump_of(""), "the list of registers is empty"},
        BadDumpCase{"the list twice", R"({"chip": "TMX7410", "registers": [)" + kGoodRow + R"(], "registers": []})",
                    "the key 'registers' appears twice in one object"},
        BadDumpCase{"the list twice, once escaped",
                    R"({"chip": "TMX7410", "registers": [], "regi\u0073ters": [)" + kGoodRow + "]}",
                    "the key 'registers' appears twice in one object"},
        BadDumpCase{"a value twice", dump_of(R"({"address": "0x37", "value": "0x50", "value": "0x20"})"),
                    "the key 'value' appears twice in one object"}));

}  // namespace
}  // namespace evalapp::test
