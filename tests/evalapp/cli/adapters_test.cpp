// The chip on an I2C adapter other than the chipset's SMBus: buses lists the adapters, detect
// finds the chip there, and --bus reaches it by number, device or name, on a machine with a
// board, the host SMBus and a USB-I2C bridge.

#include "cli_fixture.h"
#include "sim/host_bus.h"
#include "sim/i2c_adapter.h"
#include "sim/tmx7410.h"

namespace evalapp::test {
namespace {

// Revision 0x27 on the bridge's chip sets it apart: the board and host chips report 0x20 in
// detect, so a line shows which chip answered.
constexpr char kBridgeMachine[] = "port 0x378 board chip; host 0xB00 chip; i2c 7 name=CH341 chip rev=0x27";

// Each test starts on the bridge machine. bridge_chip and host_chip reach the simulated chips
// directly, bypassing the tool, so a test can see which chip a command touched.
class AdapterVerbsTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        machine(kBridgeMachine);
    }
    sim::Tmx7410& bridge_chip() { return *world_->adapter_numbered(7)->chip(); }
    sim::Tmx7410& host_chip() { return *world_->host_bus()->chip(); }
};

// Each listing line holds the bus name, the kind padded to eight columns, the adapter name and
// "smbus", joined by tabs. The host SMBus appears as i2c-0 of kind chipset.
TEST_F(AdapterVerbsTest, BusesListsEveryAdapterWithItsKind) {
    // Adapter 12 has a quoted name with spaces and kind other, to check both the quoting and the
    // padding of a shorter kind.
    machine(kBridgeMachine + std::string("; i2c 12 name=\"SMBus stub driver\" kind=other"));
    const Outcome result = tmx({"buses"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(lines_of(result.out), (std::vector<std::string>{"i2c-0\tchipset \tSMBus I801 adapter at 0b00\tsmbus",
                                                             "i2c-7\tusb     \tCH341\tsmbus",
                                                             "i2c-12\tother   \tSMBus stub driver\tsmbus"}));
    // With only a board, no adapter exists, and buses exits with 1 and a message instead of an
    // empty list.
    machine("port 0x378 board chip");
    const Outcome none = tmx({"buses"});
    EXPECT_EQ(none.code, 1);
    EXPECT_NE(none.err.find("tmx7410 buses: no I2C adapter found"), std::string::npos) << none.err;
}

// Lines come in search order: board, host SMBus, then adapters. stderr lists every place searched,
// and --i2c keeps only the adapter's line.
TEST_F(AdapterVerbsTest, DetectFindsAllThreeAndSaysWhereItSearched) {
    const Outcome all = tmx({"detect"});
    EXPECT_EQ(all.code, 0) << all.err;
    EXPECT_EQ(lines_of(all.out), (std::vector<std::string>{"parallel 0x378 normal 0x2E 0x20", "smbus 0xB00 - 0x2E 0x20",
                                                          "i2c 7 - 0x2E 0x27"}));
    EXPECT_EQ(all.err, "searched: printer port 378h; the on-board SMBus; i2c-7, CH341 USB-I2C\n");
    const Outcome adapters_only = tmx({"detect", "--i2c"});
    EXPECT_EQ(lines_of(adapters_only.out), std::vector<std::string>{"i2c 7 - 0x2E 0x27"});
}

// i2c-tools users name a bus by number, by device or by name; each reaches the bridge's chip
// and never the host's.
TEST_F(AdapterVerbsTest, BusByNumberDeviceOrNameReachesTheBridgesChip) {
    for (const char* bus : {"7", "/dev/i2c-7", "i2c-7", "CH341"}) {
        SCOPED_TRACE(bus);
        // Clearing the host chip's register on each pass means a write that went to the wrong chip
        // would show up as 0x5A there.
        host_chip().poke(0x39, 0x00);
        const Outcome set = tmx({"set", "--bus", bus, "0x39", "0x5A"});
        EXPECT_EQ(set.code, 0) << set.err;
        EXPECT_EQ(bridge_chip().peek(0x39), 0x5A);
        EXPECT_EQ(host_chip().peek(0x39), 0x00);
        // get prints one line per register asked, in order: revision 0x27, then 0x39.
        const Outcome get = tmx({"get", "--bus", bus, "revision", "0x39"});
        EXPECT_EQ(get.out, "0x27\n0x5A\n") << get.err;
        // The bridge is reset too, so the next spelling must write 0x5A itself.
        bridge_chip().poke(0x39, 0x00);
    }
    const Outcome dump = tmx({"dump", "--bus", "7"});
    EXPECT_EQ(dump.code, 0) << dump.err;
    EXPECT_NE(dump.out.find("0x3F"), std::string::npos);
}

// The command words, the machine to load first, the expected exit code and a substring that must
// appear in stderr.
struct BusFailure {
    std::vector<std::string> words;
    std::string topology;
    int code;
    std::string message;
};
// Only the words are printed, so a failing case is named by its command line.
void PrintTo(const BusFailure& c, std::ostream* out) { *out << testing::PrintToString(c.words); }

class BusFailureTest : public CliTest, public testing::WithParamInterface<BusFailure> {};

TEST_P(BusFailureTest, NamesTheAdapterAndWhatToDo) {
    const BusFailure& c = GetParam();
    machine(c.topology);
    const Outcome result = tmx(c.words);
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
}

// Exit 1 means the machine lacks what was named: no i2c-5, no adapter at all, or no device
// answering. Exit 2 means the command line conflicts or is ambiguous: two adapters named twin, two
// media, --base with --bus, or eeprom given --bus.
INSTANTIATE_TEST_SUITE_P(
    Buses, BusFailureTest,
    testing::Values(
        BusFailure{{"get", "--bus", "5", "revision"}, kBridgeMachine, 1,
                   "tmx7410 get: no I2C adapter i2c-5 (this machine has i2c-0 \"SMBus I801 adapter at 0b00\", i2c-7 "
                   "\"CH341\"; tmx7410 buses lists them)"},
        BusFailure{{"get", "--bus", "CH342", "revision"}, kBridgeMachine, 1, "no I2C adapter named 'CH342'"},
        BusFailure{{"get", "--bus", "7", "revision"}, "port 0x378 board chip", 1,
                   "this machine has no I2C adapter: load i2c-dev and the adapter's driver"},
        BusFailure{{"get", "--bus", "twin", "revision"}, "i2c 3 name=twin; i2c 4 name=twin", 2,
                   "2 I2C adapters are named 'twin': give the number instead"},
        BusFailure{{"get", "--bus", "7", "--port", "378", "revision"}, kBridgeMachine, 2,
                   "choose one medium: --port, --smbus or --bus"},
        BusFailure{{"get", "--bus", "7", "--base", "B00", "revision"}, kBridgeMachine, 2,
                   "--base is the host SMBus's base address, not a board's or an adapter's"},
        BusFailure{{"eeprom", "read", "0", "--bus", "7"}, kBridgeMachine, 2, "give --port, not --bus"},
        BusFailure{{"get", "--bus", "9", "revision"}, "i2c 9 name=empty", 1,
                   "cannot read register 0x3E of device 0x2E on virtual i2c-9, \"empty\": no device answered"}));

}  // namespace
}  // namespace evalapp::test
