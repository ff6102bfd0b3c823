// build/bin/tmx7410 as a process, as a script runs it: exit codes and messages, the link taken
// from the environment, and a watch stopped by a signal leaving its file whole.

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "cli_fixture.h"
#include "tool_process.h"
#include "i2c_trace.h"
#include "virtual_machine.h"

namespace evalapp::test {
namespace {

constexpr char kTwoBoards[] = "port 0x378 board chip; port 0x278 board=inverted chip rev=0x31; host 0xB00 chip";
constexpr char kBridge[] = "host 0xB00 chip; i2c 7 name=CH341 chip rev=0x27";

struct ProcessCase {
    const char* label;
    std::vector<std::string> words;  // "@fifo": a FIFO nobody writes to or reads from
    Environment environment;
    int code;
    std::string out;      // the whole of standard output; "*" for anything
    std::string message;  // a part of stderr; empty: stderr stays empty
    Redirection redirection = {};
};
void PrintTo(const ProcessCase& c, std::ostream* out) { *out << c.label; }

std::string fifo() {
    const std::string path = vela::test::scratch_path("cli-fifo");
    if (!std::filesystem::is_fifo(path)) mkfifo(path.c_str(), 0600);
    return path;
}

class ProcessTest : public testing::TestWithParam<ProcessCase> {};

// Each exit code of the README, from the tool as a script runs it.
TEST_P(ProcessTest, ExitCodeOutputAndMessage) {
    const ProcessCase& c = GetParam();
    std::vector<std::string> words = c.words;
    std::replace(words.begin(), words.end(), std::string("@fifo"), fifo());
    Tool tool(words, c.environment, c.redirection);
    EXPECT_EQ(tool.exit_code(), c.code) << tool.err();
    if (c.out != "*") {
        EXPECT_EQ(tool.out(), c.out);
    }
    if (c.message.empty()) {
        EXPECT_EQ(tool.err(), "");
    } else {
        EXPECT_NE(tool.err().find(c.message), std::string::npos) << tool.err();
    }
}

const Redirection kFullDisk{.out = "/dev/full"};
const Redirection kEndlessInput{.in = "/dev/zero", .out = {}};
constexpr char kFullDiskMessage[] = "writing standard output: No space left on device";

INSTANTIATE_TEST_SUITE_P(
    Runs, ProcessTest,
    testing::Values(
        ProcessCase{"link from the environment", {"get", "company-id", "revision"},
                    {{"VELA_VIRTUAL_BOARD", kTwoBoards}, {"TMX7410_PORT", "0x278"}, {"TMX7410_INVERTED", "1"}},
                    0, "0x41\n0x31\n", ""},
        ProcessCase{"options before the environment", {"get", "revision", "--port", "378"},
                    {{"VELA_VIRTUAL_BOARD", kTwoBoards}, {"TMX7410_PORT", "0x278"}, {"TMX7410_INVERTED", "1"}},
                    0, "0x20\n", ""},
        ProcessCase{"host chip from the environment", {"get", "0x3E"},
                    {{"VELA_VIRTUAL_BOARD", kTwoBoards}, {"TMX7410_SMBUS", "1"}, {"TMX7410_BASE", "B00"}},
                    0, "0x41\n", ""},
        ProcessCase{"adapter from the environment", {"get", "revision"},
                    {{"VELA_VIRTUAL_BOARD", kBridge}, {"TMX7410_BUS", "/dev/i2c-7"}}, 0, "0x27\n", ""},
        ProcessCase{"--bus before TMX7410_BUS", {"get", "revision", "--bus", "0"},
                    {{"VELA_VIRTUAL_BOARD", kBridge}, {"TMX7410_BUS", "7"}}, 0, "0x20\n", ""},
        ProcessCase{"help", {"--help"}, {}, 0, "*", ""},
        ProcessCase{"help of a verb", {"watch", "--help"}, {}, 0, "*", ""},
        // 1: nobody answers where the options say, on every medium alike.
        ProcessCase{"no chip", {"detect"}, {{"VELA_VIRTUAL_BOARD", "port 0x378 board"}}, 1, "",
                    "no TMX7410 found"},
        ProcessCase{"no answer on the board's port", {"get", "--port", "0x378", "--address", "0x4c", "company-id"}, {},
                    1, "", "no TMX7410 answers on printer port 0x378 (normal polarity), address 0x4C"},
        ProcessCase{"no answer on the host SMBus", {"get", "--smbus", "--address", "0x4c", "company-id"}, {}, 1, "",
                    "no TMX7410 answers on the host SMBus at 0xB00, address 0x4C"},
        ProcessCase{"no answer on an adapter", {"get", "--bus", "7", "--address", "0x4c", "company-id"},
                    {{"VELA_VIRTUAL_BOARD", kBridge}}, 1, "", "no TMX7410 answers on i2c-7"},
        // 2: nothing reaches the bus.
        ProcessCase{"two media in the environment", {"get", "revision"},
                    {{"VELA_VIRTUAL_BOARD", kBridge}, {"TMX7410_BUS", "7"}, {"TMX7410_SMBUS", "1"}}, 2, "",
                    "TMX7410_BUS and TMX7410_SMBUS=1 name two media; unset one"},
        ProcessCase{"malformed variable", {"get", "0x3E"}, {{"TMX7410_PORT", "lpt1"}}, 2, "",
                    "tmx7410 get: TMX7410_PORT: 'lpt1' is not a hexadecimal number"},
        // A platform setting the library cannot use comes back from it, and ends the tool with
        // 2 and its one line, whichever part of the platform met it first.
        ProcessCase{"malformed platform setting", {"detect"}, {{"VELA_DEVICES", "simulated"}}, 2, "",
                    "tmx7410 detect: VELA_DEVICES: unknown device set 'simulated' (expected hardware or virtual)\n"},
        ProcessCase{"malformed machine", {"get", "--port", "0x378", "company-id"},
                    {{"VELA_VIRTUAL_BOARD", "port 0x378 board=sideways"}}, 2, "",
                    "tmx7410 get: VELA_VIRTUAL_BOARD: unknown board polarity 'sideways'"},
        ProcessCase{"malformed system", {"get", "--smbus", "company-id"}, {{"VELA_OS", "win7"}}, 2, "",
                    "tmx7410 get: VELA_OS: unknown system 'win7' (expected one of"},
        ProcessCase{"registry named by no path", {"detect"}, {{"VELA_COM_REGISTRY", ""}}, 2, "",
                    "tmx7410 detect: VELA_COM_REGISTRY: empty path (name a file, or unset it for the default)\n"},
        ProcessCase{"no verb", {}, {}, 2, "", "usage: tmx7410 VERB"},
        ProcessCase{"an option twice", {"get", "--port", "0x278", "--port", "0x378", "company-id"}, {}, 2, "",
                    "tmx7410: option --port given twice; give it once"},
        ProcessCase{"an endless dump on standard input", {"load", "-"}, {}, 2, "",
                    "tmx7410 load: -: larger than 1 MiB, which no dump is", kEndlessInput},
        // 3: the library, a device or a file failed.
        ProcessCase{"library not registered", {"detect"}, {{"VELA_COM_REGISTRY", "/nonexistent/registry"}}, 3, "",
                    "regsvr"},
        ProcessCase{"dump on a full disk", {"dump", "--json"}, {}, 3, "", kFullDiskMessage, kFullDisk},
        ProcessCase{"get on a full disk", {"get", "company-id"}, {}, 3, "", kFullDiskMessage, kFullDisk},
        ProcessCase{"watch on a full disk", {"watch", "--count", "2", "--interval", "0"}, {}, 3, "",
                    kFullDiskMessage, kFullDisk},
        ProcessCase{"a missing dump", {"load", "/nonexistent/golden.json"}, {}, 3, "",
                    "tmx7410 load: cannot read '/nonexistent/golden.json': No such file or directory"},
        ProcessCase{"a device as the dump", {"load", "/dev/zero"}, {}, 3, "",
                    "tmx7410 load: cannot read '/dev/zero': it is a character device, not a regular file"},
        ProcessCase{"a FIFO as the dump", {"load", "@fifo"}, {}, 3, "", "it is a FIFO, not a regular file"},
        ProcessCase{"a FIFO as the log", {"watch", "--count", "1", "--csv", "@fifo"}, {}, 3, "",
                    "it is a FIFO, not a regular file; without --csv the rows go to standard output"},
        // 4: the device holds another value.
        ProcessCase{"an EEPROM that is not there", {"eeprom", "write", "0x10", "0x12"},
                    {{"VELA_VIRTUAL_BOARD", "port 0x378 board chip"}}, 4, "*",
                    "the EEPROM holds other bytes than those written"}));

TEST(ProcessHelpTest, EveryVerbHasHelpAndTheOverviewTheExitCodes) {
    Tool overview({"--help"}, {});
    ASSERT_EQ(overview.exit_code(), 0);
    EXPECT_NE(overview.out().find("exit codes: 0 done; 1 no TMX7410 found"), std::string::npos) << overview.out();
    for (const char* verb : {"detect", "get", "set", "dump", "load", "watch", "eeprom"}) {
        Tool help({verb, "--help"}, {});
        ASSERT_EQ(help.exit_code(), 0) << verb;
        EXPECT_TRUE(help.out().starts_with(std::string("usage: tmx7410 ") + verb)) << help.out();
        EXPECT_NE(overview.out().find(std::string("  ") + verb + " "), std::string::npos) << verb;
    }
}

class WatchSignalTest : public testing::TestWithParam<int> {};

TEST_P(WatchSignalTest, StopsWithTheFileWholeAndTheBusAtRest) {
    const std::string csv = vela::test::scratch_path("signal-" + std::to_string(GetParam()) + ".csv");
    const std::string trace = vela::test::scratch_path("signal-" + std::to_string(GetParam()) + ".vcd");
    std::filesystem::remove(csv);
    Tool tool({"watch", "--interval", "5", "--csv", csv}, {{"VELA_TRACE", trace}});
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (lines_of(contents_of(csv)).size() < 20 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    tool.send(GetParam());
    EXPECT_EQ(tool.exit_code(), 0) << tool.err();

    const std::string text = contents_of(csv);
    ASSERT_TRUE(text.ends_with("\n"));
    const std::vector<std::string> rows = lines_of(text);
    ASSERT_GE(rows.size(), 20u);
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(std::count(rows[i].begin(), rows[i].end(), ','), 5) << rows[i];
    const std::vector<std::string> events = vela::test::decode_i2c(vela::test::read_vcd_lines(trace));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "stop");
    // Every row's four registers were read whole, and no read was left without its row.
    std::size_t monitor_reads = 0;
    for (const WireRead& read : reads_on(events))
        monitor_reads += read.reg == 0x27 || read.reg == 0x26 || read.reg == 0x19 || read.reg == 0x41;
    EXPECT_EQ(monitor_reads, 4 * (rows.size() - 1));
}

INSTANTIATE_TEST_SUITE_P(Signals, WatchSignalTest, testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return info.param == SIGINT ? "SIGINT" : "SIGTERM"; });

// A watch that finds no chip leaves an earlier log as it was, and creates none.
TEST(WatchCsvFile, LeftAloneWhenTheChipDoesNotAnswer) {
    const std::string old_log = vela::test::scratch_path("old.csv");
    const std::string new_log = vela::test::scratch_path("never.csv");
    std::filesystem::remove(new_log);
    for (const std::string& log : {old_log, new_log}) {
        if (log == old_log) std::ofstream(old_log) << "time,internal_c\n2024-05-01T12:00:00.125Z,25\n";
        Tool tool({"watch", "--port", "0x278", "--count", "1", "--csv", log}, {});
        EXPECT_EQ(tool.exit_code(), 1) << tool.err();
        EXPECT_NE(tool.err().find("no TMX7410 answers on printer port 0x278"), std::string::npos) << tool.err();
    }
    EXPECT_EQ(contents_of(old_log), "time,internal_c\n2024-05-01T12:00:00.125Z,25\n");
    EXPECT_FALSE(std::filesystem::exists(new_log));
}

// A log that reaches the file size limit ends the watch with an error, and the file with the
// last whole row: the row that did not fit is cut back.
TEST(WatchCsvFile, EndsWithAWholeRowAtTheSizeLimit) {
    const std::string log = vela::test::scratch_path("limited.csv");
    Tool tool({"watch", "--interval", "0", "--count", "100", "--csv", log}, {}, {.in = "/dev/null", .out = {}, .file_size = 300});
    EXPECT_EQ(tool.exit_code(), 3) << tool.err();
    EXPECT_NE(tool.err().find("tmx7410 watch: writing '" + log + "': File too large; it ends with the last whole row"),
              std::string::npos)
        << tool.err();
    const std::string text = contents_of(log);
    ASSERT_TRUE(text.ends_with("\n")) << text;
    // The header (62 bytes) and rows of 41 to 45 bytes: at least four fit below 300, not six.
    const std::vector<std::string> rows = lines_of(text);
    EXPECT_LE(text.size(), 300u);
    EXPECT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[0], "time,internal_c,external_c,fan_drive,interrupt_status,status");
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_TRUE(rows[i].ends_with(",ok")) << rows[i];
}

// The board's chip goes silent for a second in the middle of a watch and comes back: the watch
// goes on, every row of the outage carries no value and says so, and every other row holds
// what an acknowledged read carried on the wire.
TEST(WatchDropout, RowsOfTheOutageCarryNoValueAndTheWatchGoesOn) {
    const std::string csv = vela::test::scratch_path("dropout.csv");
    const std::string trace = vela::test::scratch_path("dropout.vcd");
    std::filesystem::remove(csv);
    Tool tool({"watch", "--port", "0x378", "--interval", "20", "--count", "150", "--csv", csv},
              {{"VELA_TRACE", trace}, {"VELA_VIRTUAL_BOARD", "port 0x378 board chip silent=1-2; port 0x278"}});
    ASSERT_EQ(tool.exit_code(), 0) << tool.err();
    EXPECT_NE(tool.err().find("tmx7410 watch: no answer since "), std::string::npos) << tool.err();
    EXPECT_NE(tool.err().find("no acknowledge from the device at 2Eh (address byte 5Ch) on the printer port at 378h"),
              std::string::npos)
        << tool.err();
    EXPECT_NE(tool.err().find("tmx7410 watch: answering again at "), std::string::npos) << tool.err();

    const std::vector<std::string> rows = lines_of(contents_of(csv));
    ASSERT_EQ(rows.size(), 151u);
    EXPECT_EQ(rows[0], "time,internal_c,external_c,fan_drive,interrupt_status,status");
    std::string shape;  // one letter per row: o answered, n no answer
    std::vector<std::vector<std::string>> answered;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::string time = rows[i].substr(0, rows[i].find(','));
        if (rows[i] == time + ",,,,,no answer") {
            shape += 'n';
            continue;
        }
        shape += 'o';
        std::vector<std::string> fields;
        std::stringstream row(rows[i]);
        for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
        ASSERT_EQ(fields.size(), 6u) << rows[i];
        EXPECT_EQ(fields[5], "ok") << rows[i];
        answered.push_back(fields);
    }
    // Answered, then one outage, then answered again.
    const auto first_gap = shape.find('n'), last_gap = shape.rfind('n');
    ASSERT_NE(first_gap, std::string::npos) << shape;
    EXPECT_GT(first_gap, 0u) << shape;
    EXPECT_LT(last_gap, shape.size() - 1) << shape;
    EXPECT_EQ(shape.find('o', first_gap), last_gap + 1) << shape;

    // Each answered row is a whole group of acknowledged reads, in order: 27h, 26h, 19h, 41h.
    const std::vector<WireRead> reads = reads_on(vela::test::decode_i2c(vela::test::read_vcd_lines(trace)));
    std::size_t at = 0;
    for (const auto& fields : answered) {
        while (at + 4 <= reads.size() &&
               !(reads[at].reg == 0x27 && reads[at + 1].reg == 0x26 && reads[at + 2].reg == 0x19 &&
                 reads[at + 3].reg == 0x41))
            ++at;
        ASSERT_LE(at + 4, reads.size()) << "a row without its reads on the wire";
        const auto celsius = [](uint8_t byte) { return std::to_string(byte >= 128 ? byte - 256 : byte); };
        EXPECT_EQ(fields[1], celsius(reads[at].value));
        EXPECT_EQ(fields[2], celsius(reads[at + 1].value));
        EXPECT_EQ(fields[3], std::to_string(reads[at + 2].value));
        EXPECT_EQ(std::stoi(fields[4], nullptr, 16), reads[at + 3].value);
        at += 4;
    }
}

}  // namespace
}  // namespace evalapp::test
