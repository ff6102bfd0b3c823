// get, set and detect on the virtual machine: what they print, what the wire carries, and that
// a mistake in the arguments never reaches the bus.

#include <algorithm>

#include "cli_fixture.h"
#include "sim/board.h"
#include "sim/host_bus.h"
#include "sim/tmx7410.h"

namespace evalapp::test {
namespace {

// Three chips on three media: the normal board at 0x378, an inverted board at 0x278 with revision
// 0x31, and the host SMBus at 0xB00 with revision 0x22; the first chip names no revision and
// detect reports 0x20 for it.
constexpr char kThreeChips[] = "port 0x378 board chip; port 0x278 board=inverted chip rev=0x31; host 0xB00 chip rev=0x22";
// Boards and a host SMBus but no chip anywhere, so any search or identity read goes unanswered.
constexpr char kNoChip[] = "port 0x378 board; port 0x278; host 0xB00";

class RegisterVerbsTest : public CliTest {
protected:
    sim::Tmx7410& board_chip() { return *world_->port(0).board()->chip(); }
};

struct DetectCase {
    std::vector<std::string> words;
    std::vector<std::string> lines;
};
void PrintTo(const DetectCase& c, std::ostream* out) { *out << testing::PrintToString(c.words); }

class DetectTest : public CliTest, public testing::WithParamInterface<DetectCase> {};

// Each line is medium, base, polarity ("-" on the SMBus), chip address and revision.
TEST_P(DetectTest, OneLinePerChipFound) {
    machine(kThreeChips);
    const Outcome result = tmx(GetParam().words);
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(lines_of(result.out), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Media, DetectTest,
    testing::Values(DetectCase{{"detect"},
                               {"parallel 0x378 normal 0x2E 0x20", "parallel 0x278 inverted 0x2E 0x31",
                                "smbus 0xB00 - 0x2E 0x22"}},
                    DetectCase{{"detect", "--parallel"},
                               {"parallel 0x378 normal 0x2E 0x20", "parallel 0x278 inverted 0x2E 0x31"}},
                    DetectCase{{"detect", "--smbus", "--base", "B00"}, {"smbus 0xB00 - 0x2E 0x22"}}));

// An empty machine has neither a parallel port nor an SMBus controller, and the error lists what
// each part of the search met.
TEST_F(RegisterVerbsTest, DetectWithoutChipsSaysWhatTheSearchMet) {
    machine("");
    const Outcome result = tmx({"detect"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("tmx7410 detect: no TMX7410 found"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("No parallel port on this machine."), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("SMBus: no SMBus host controller at base 0x0"), std::string::npos) << result.err;
}

TEST_F(RegisterVerbsTest, GetTakesAddressesAndNamesAndReadsOnTheWire) {
    board_chip().poke(0x37, 0x55);
    // Six words naming registers: the first five are each 0x37, spelled as hex with and without
    // 0x, as the register's name in varied case and as its key; the bare 37 is taken as hex, not
    // decimal.
    const Outcome result = tmx({"get", "--port", "0x378", "0x37", "37", "Ext. Temp. High", "ext-temp-high",
                                "EXT. TEMP. HIGH LIMIT", "0x3f"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, "0x55\n0x55\n0x55\n0x55\n0x55\n0x20\n");
    std::vector<WireRead> reads = reads_on(wire());
    // Seven reads: the identity check at 0x3E answered 0x41, five reads of 0x37, then 0x3F, which
    // answers 0x20.
    ASSERT_EQ(reads.size(), 7u);  // the Company ID first: is a TMX7410 there?
    EXPECT_EQ(reads[0].reg, 0x3E);
    EXPECT_EQ(reads[0].value, 0x41);
    for (std::size_t i = 1; i < 6; ++i) {
        // 0x5C is the address byte of 0x2E, the 7-bit address shifted left by one.
        EXPECT_EQ(reads[i].device, 0x5C);
        EXPECT_EQ(reads[i].reg, 0x37);
        EXPECT_EQ(reads[i].value, 0x55);
    }
    EXPECT_EQ(reads[6].reg, 0x3F);
}

TEST_F(RegisterVerbsTest, GetInCelsiusReadsTemperaturesSigned) {
    board_chip().force_temperature(sim::Channel::internal, -5);
    board_chip().poke(0x39, 0x7F);
    // --celsius reads temperature registers as signed bytes, so the forced -5 prints negative and
    // 0x7F prints 127.
    const Outcome result = tmx({"get", "--celsius", "internal-temp", "int-temp-high"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, "-5\n127\n");
}

TEST_F(RegisterVerbsTest, SetWritesInOrderReadsBackAndPrintsWhatTheChipHolds) {
    // Values are taken in pairs; 0x50 is hex and 75 is decimal, becoming 0x4B. The output shows
    // what each read-back returned, not the value given.
    const Outcome result = tmx({"set", "--port", "378", "0x37", "0x50", "int-temp-high", "75"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, "0x50\n0x4B\n");
    const std::vector<std::string> events = wire();
    const std::vector<WireWrite> writes = writes_on(events);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].device, 0x5C);
    EXPECT_EQ(writes[0].reg, 0x37);
    EXPECT_EQ(writes[0].value, 0x50);
    EXPECT_EQ(writes[1].reg, 0x39);
    EXPECT_EQ(writes[1].value, 0x4B);
    const std::vector<WireRead> reads = reads_on(events);
    ASSERT_EQ(reads.size(), 3u);  // the Company ID, then each register after its write
    EXPECT_EQ(reads[1].reg, 0x37);
    EXPECT_EQ(reads[2].reg, 0x39);
    EXPECT_EQ(board_chip().read_register(0x37), 0x50);
}

TEST_F(RegisterVerbsTest, SetInCelsiusWritesTwosComplement) {
    // -10 becomes 256 - 10 = 246 = 0xF6, and +100 with its explicit sign becomes 0x64.
    const Outcome result = tmx({"set", "--celsius", "ext-temp-low", "-10", "ext-temp-high", "+100"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, "-10\n100\n");
    EXPECT_EQ(board_chip().read_register(0x38), 0xF6);
    EXPECT_EQ(board_chip().read_register(0x37), 0x64);
}

// The chip compares its trip points as temperatures: the tool takes and gives them in degrees.
TEST_F(RegisterVerbsTest, TripPointsGoInDegrees) {
    // 90 is 0x5A and -5 is 256 - 5 = 251 = 0xFB; the read-back then returns -5, and 100 for the
    // default trip point, which this test never sets.
    const Outcome set = tmx({"set", "--celsius", "local-temp-trip", "90", "remote-temp-trip", "-5"});
    EXPECT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(board_chip().read_register(0x13), 0x5A);
    EXPECT_EQ(board_chip().read_register(0x14), 0xFB);
    const Outcome get = tmx({"get", "--celsius", "remote-temp-trip", "default-local-temp-trip"});
    EXPECT_EQ(get.code, 0) << get.err;
    EXPECT_EQ(get.out, "-5\n100\n");
}

TEST_F(RegisterVerbsTest, SetReachesTheHostChipOnTheSmbus) {
    const Outcome result = tmx({"set", "--smbus", "--base", "0xB00", "--address", "2E", "0x19", "0x80"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, "0x80\n");
    // Only the host chip changed; the board chip's 0x19 is still zero and the board's wire trace
    // stays empty.
    EXPECT_EQ(world_->host_bus()->chip()->read_register(0x19), 0x80);
    EXPECT_EQ(board_chip().read_register(0x19), 0x00);
    EXPECT_TRUE(wire().empty());  // the board's lines stayed quiet
}

struct BadInputCase {
    std::vector<std::string> words;
    int code;
    std::string message;  // a part of what stderr says
};
void PrintTo(const BadInputCase& c, std::ostream* out) { *out << testing::PrintToString(c.words); }

class BadInputTest : public CliTest, public testing::WithParamInterface<BadInputCase> {};

// Every refusal must come before any bus traffic: stdout and the wire stay empty, and 0x37 still
// holds 85, the value the simulated chip holds there when no test has set it.
TEST_P(BadInputTest, RefusedWithItsCodeBeforeTheBus) {
    const BadInputCase& c = GetParam();
    const Outcome result = tmx(c.words);
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_TRUE(result.err.starts_with("tmx7410")) << result.err;
    EXPECT_EQ(wire(), std::vector<std::string>{});
    EXPECT_EQ(world_->port(0).board()->chip()->read_register(0x37), 85);  // untouched
}

// Examples: 0x1FF is 511 and 256 is past 255; 128 is past the signed byte; 200 reads as -56 and
// 0x80 as -128. In the alert-status case the valid first pair is not written either, because the
// read-only register is found before any write; only the unknown port 0x3BC gets code 1.
INSTANTIATE_TEST_SUITE_P(
    Arguments, BadInputTest,
    testing::Values(
        BadInputCase{{"get", "bogus"}, 2, "unknown register 'bogus'"},
        BadInputCase{{"get", "0x42"}, 2, "no register of the TMX7410 at 0x42"},
        BadInputCase{{"get"}, 2, "which register?"},
        BadInputCase{{"set", "0x37", "256"}, 2, "'256' is out of range"},
        BadInputCase{{"set", "0x37", "-1"}, 2, "'-1' is out of range"},
        BadInputCase{{"set", "0x37", "0x1FF"}, 2, "'0x1FF' is out of range"},
        BadInputCase{{"set", "--celsius", "0x37", "128"}, 2, "from -128 to 127"},
        BadInputCase{{"set", "--celsius", "0x40", "1"}, 2, "0x40 configuration holds no temperature"},
        BadInputCase{{"set", "local-temp-trip", "200"}, 2, "reads as -56 C"},
        BadInputCase{{"set", "remote-temp-trip", "0x80"}, 2, "reads as -128 C"},
        BadInputCase{{"set", "0x3E", "0x41"}, 2, "0x3E company-id is read-only; nothing was written"},
        BadInputCase{{"set", "--celsius", "internal-temp", "20"}, 2, "0x27 internal-temp is read-only"},
        BadInputCase{{"set", "0x37", "80", "alert-status", "0"}, 2, "0x4C alert-status is read-only"},
        BadInputCase{{"set", "0x37", "80", "0x38"}, 2, "in pairs"},
        BadInputCase{{"get", "--port", "0x378", "--smbus", "0x40"}, 2, "choose one medium"},
        BadInputCase{{"get", "--port", "zz", "0x40"}, 2, "--port 'zz' is not a hexadecimal number"},
        BadInputCase{{"get", "--inverted", "0x40"}, 2, "give --port too"},
        BadInputCase{{"get", "--address", "0x7F", "--smbus", "0x40"}, 2, "is reserved"},
        BadInputCase{{"dump", "--frobnicate"}, 2, "unknown option '--frobnicate'"},
        BadInputCase{{"dump", "--csv", "x"}, 2, "takes no option --csv"},
        BadInputCase{{"launch"}, 2, "unknown verb 'launch'"},
        BadInputCase{{"get", "--port", "0x3BC", "0x40"}, 1, "no parallel port at 0x3BC; this machine has 0x378, 0x278"}));

TEST_F(RegisterVerbsTest, NoChipAtThePortIsNotFoundAndNothingIsWritten) {
    machine(kNoChip);
    const Outcome result = tmx({"set", "--port", "0x378", "0x37", "80"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("no TMX7410 answers on printer port 0x378 (normal polarity), address 0x2E"),
              std::string::npos)
        << result.err;
    // The error suggests --inverted, since a board of the other polarity would look exactly like a
    // silent one.
    EXPECT_NE(result.err.find("try --inverted"), std::string::npos) << result.err;
    // Only the identity read went out: one transfer to 0x5C for register 0x3E, unanswered.
    const std::vector<std::string> events = wire();
    // One start condition means only the identity read went out; no transfer ever named register
    // 0x37.
    EXPECT_EQ(std::count(events.begin(), events.end(), "start"), 1) << testing::PrintToString(events);
    EXPECT_TRUE(writes_on(events).empty());
    EXPECT_EQ(std::count(events.begin(), events.end(), "0x37"), 0);
}

TEST_F(RegisterVerbsTest, NoChipFoundBySearchNamesTheMediaAndWritesNothing) {
    machine(kNoChip);
    // Without a medium named, the search covers every medium and writes nothing when all come up
    // empty.
    const Outcome result = tmx({"set", "0x37", "80"});
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("no TMX7410 found on the parallel ports, the host SMBus or the other I2C adapters"),
              std::string::npos)
        << result.err;
    const std::vector<std::string> events = wire();
    EXPECT_TRUE(writes_on(events).empty());
    EXPECT_EQ(std::count(events.begin(), events.end(), "0x37"), 0);
}

}  // namespace
}  // namespace evalapp::test
