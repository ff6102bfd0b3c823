// The topology text: what good texts build, and bad texts named by their bad part.

#include "sim/topology.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "sim/port.h"
#include "sim/world.h"

namespace sim {
namespace {

// Uppercase hex digits with a 0x prefix, so decimal 888 prints as 0x378 and 255 as 0xFF.
std::string hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// Each chip prints its address and revision, then its silences. %g prints 1.0 as 1 and 6.5 as 6.5,
// which matches how the texts spell them.
std::string describe(const std::vector<ChipSpec>& chips) {
    std::string text;
    for (const ChipSpec& chip : chips) {
        text += " chip=" + hex(chip.address) + " rev=" + hex(chip.revision);
        for (const Stretch& s : chip.silences) {
            char stretch[64];
            std::snprintf(stretch, sizeof stretch, " silent=%g-%g", s.from, s.to);
            text += stretch;
        }
    }
    return text;
}

std::string describe(std::chrono::nanoseconds time) {
    // Zero prints nothing, so "time=0us" describes the same as no time option at all.
    return time.count() ? " time=" + std::to_string(time.count()) + "ns" : "";
}

// One line per entry, every setting spelled out, so a table can say what a text builds.
std::string describe(const Topology& topology) {
    std::string text;
    for (const PortSpec& port : topology.ports) {
        text += "port " + hex(port.base);
        // A port without a board prints no polarity, as in "port 0x278".
        if (port.board) text += *port.board == Board::Polarity::normal ? " normal" : " inverted";
        text += describe(port.chips);
        if (port.eeprom) text += " eeprom=" + hex(*port.eeprom);
        if (port.busy) text += " busy";
        // Every port ends with "; ", the last one included, which is why the expected port-only
        // strings end that way.
        text += describe(port.time) + "; ";
    }
    // The host comes after all ports, whatever the text's order: "host 0 ; port 0xFFFD;" describes
    // the port first.
    if (const auto& host = topology.host) text += "host " + hex(host->base) + describe(host->chips) + describe(host->time);
    for (const AdapterSpec& adapter : topology.adapters) {
        // Each adapter starts with "; ", so a text with only "i2c 0" describes as "; i2c 0 ...".
        text += "; i2c " + std::to_string(adapter.number) + " '" + adapter.name + "'";
        text += adapter.kind == I2cAdapter::Kind::usb ? " usb" : " other";
        text += describe(adapter.chips) + describe(adapter.time);
    }
    return text;
}

struct GoodCase {
    const char* text;
    const char* built;
};

// Defaults show in the expected strings: the port chip at 0x5C, the host and adapter chip at 0x2E,
// the eeprom at 0xA0, revision 0x20, and adapters named 'Virtual I2C adapter' of kind usb. Numbers
// may be hex, decimal or octal: 888 and 01570 (5*64 + 7*8 + 512) both give 0x378. Times are
// converted to nanoseconds, so 1.5us is 1500ns and 2e-4s is 200000ns.
const GoodCase kGoodCases[] = {
    {"", ""},
    {" ; ;", ""},
    {"port 0x378 board chip eeprom; port 0x278; host 0xB00 chip",
     "port 0x378 normal chip=0x5C rev=0x20 eeprom=0xA0; port 0x278; host 0xB00 chip=0x2E rev=0x20"},
    {"port 888 board=inverted chip=0x5E rev=0x12", "port 0x378 inverted chip=0x5E rev=0x12; "},
    {"  port\t0x3BC   eeprom=0xA2 board=normal busy  ", "port 0x3BC normal eeprom=0xA2 busy; "},
    {"port 01570 board", "port 0x378 normal; "},
    {"host 0xF040 chip=0x4C rev=255", "host 0xF040 chip=0x4C rev=0xFF"},
    {"host 0 ; port 0xFFFD;", "port 0xFFFD; host 0x0"},
    {"port 0x378; port 0x37B", "port 0x378; port 0x37B; "},
    {"port 0x378 board chip; host 0xB00 chip; i2c 7 name=CH341 chip",
     "port 0x378 normal chip=0x5C rev=0x20; host 0xB00 chip=0x2E rev=0x20; i2c 7 'CH341' usb chip=0x2E rev=0x20"},
    {"i2c 0", "; i2c 0 'Virtual I2C adapter' usb"},
    {"i2c 3 kind=other chip=0x4C rev=0x21; i2c 1023 name=\"CH341 I2C USB bus 003 device 005\"",
     "; i2c 3 'Virtual I2C adapter' other chip=0x4C rev=0x21; i2c 1023 'CH341 I2C USB bus 003 device 005' usb"},
    // How long the real bus takes, per port access or per transaction, in any unit.
    {"port 0x378 board chip time=1.5us", "port 0x378 normal chip=0x5C rev=0x20 time=1500ns; "},
    {"host 0xB00 chip time=0.4ms", "host 0xB00 chip=0x2E rev=0x20 time=400000ns"},
    {"i2c 7 name=CH341 time=1ms chip", "; i2c 7 'CH341' usb chip=0x2E rev=0x20 time=1000000ns"},
    {"port 0x378 time=1ns; port 0x278 time=250ns", "port 0x378 time=1ns; port 0x278 time=250ns; "},
    {"host 0 time=1s", "host 0x0 time=1000000000ns"},
    {"host 0 time=2e-4s", "host 0x0 time=200000ns"},
    {"host 0 time=0.0015ms", "host 0x0 time=1500ns"},
    {"host 0 time=0us", "host 0x0"},
    // Several chips on one bus, in address order; rev and silent are the chip's they follow, or
    // the first chip's when they come before every chip.
    {"i2c 7 chip=0x2F chip=0x2E rev=0x21 silent=1-2 chip=0x4C silent=3-4 silent=5-6",
     "; i2c 7 'Virtual I2C adapter' usb chip=0x2E rev=0x21 silent=1-2 chip=0x2F rev=0x20 chip=0x4C rev=0x20 "
     "silent=3-4 silent=5-6"},
    {"host 0xB00 rev=0x21 silent=1-2 chip=0x4C chip", "host 0xB00 chip=0x2E rev=0x20 chip=0x4C rev=0x21 silent=1-2"},
    {"port 0x378 board chip chip=0x5E rev=0x12 eeprom",
     "port 0x378 normal chip=0x5C rev=0x20 chip=0x5E rev=0x12 eeprom=0xA0; "},
};

TEST(Topology, GoodTextsBuildWhatTheySay) {
    for (const GoodCase& c : kGoodCases) {
        // A throw is turned into a failure for that text, so the loop goes on to the remaining
        // cases.
        try {
            EXPECT_EQ(describe(parse_topology(c.text)), c.built) << c.text;
        } catch (const TopologyError& e) {
            ADD_FAILURE() << c.text << ": " << e.what();
        }
    }
}

struct BadCase {
    const char* text;
    const char* message;
};

// Messages are matched as substrings, so a short expected message checks only the part named. The
// ranges show that a port takes three addresses: 0x37A overlaps 0x378 while 0x37B does not, and
// 0xFFFD is the highest base. Port chips take even 8-bit addresses; host and adapter chips take
// 7-bit ones. "chip=46" is decimal 0x2E, so it duplicates the first chip. A silence whose end
// equals its start is refused.
const BadCase kBadCases[] = {
    {"port 0x378 foo", "unknown option 'foo' in 'port 0x378 foo'"},
    {"port 0x378 board chip=0x5C; host 0xB00 chip=0x2E fast",
     "unknown option 'fast' in 'host 0xB00 chip=0x2E fast'"},
    {"serial 0x3F8", "unknown entry kind 'serial' (port, host or i2c) in 'serial 0x3F8'"},
    {"port", "missing address in 'port'"},
    {"port 0x37G", "bad number '0x37G' in 'port 0x37G'"},
    {"port -1", "bad number '-1' in 'port -1'"},
    {"port 0378", "bad number '0378' in 'port 0378'"},
    {"port 0x378 board chip=five", "bad number 'five' in 'port 0x378 board chip=five'"},
    {"port 0x10000", "port address 0x10000 out of range (0x0000-0xFFFD) in 'port 0x10000'"},
    {"port 0x378 board chip=0x5D", "chip address 0x5D out of range (even, 0x10-0xEE)"},
    {"port 0x378 board chip=0x00", "chip address 0x00 out of range"},
    {"port 0x378 board eeprom=0x1A0", "eeprom address 0x1A0 out of range"},
    {"host 0xB00 chip=0x80",
     "chip address 0x80 out of range (0x08-0x77) in 'host 0xB00 chip=0x80'"},
    {"port 0x378 board chip rev=256", "revision 256 out of range (0x00-0xFF)"},
    {"port 0x378 board=sideways", "unknown board polarity 'sideways' (normal or inverted)"},
    {"port 0x378 chip", "chip without board in 'port 0x378 chip'"},
    {"port 0x378 eeprom", "eeprom without board in 'port 0x378 eeprom'"},
    {"port 0x378 board rev=0x12", "rev without chip in 'port 0x378 board rev=0x12'"},
    {"host 0xB00 rev=0x12", "rev without chip in 'host 0xB00 rev=0x12'"},
    {"port 0x378 board chip=0xA0 eeprom", "chip and eeprom both at 0xA0"},
    {"port 0x378 busy=1", "option 'busy' takes no value in 'port 0x378 busy=1'"},
    {"port 0x378 board chip rev", "option 'rev' needs a value"},
    {"port 0x378 board board=inverted", "repeated option 'board'"},
    {"port 0x378; port 0x378 board", "port 0x378 repeated in 'port 0x378 board'"},
    {"port 0x378; port 0x37A", "port 0x37A overlaps port 0x378 in 'port 0x37A'"},
    {"host 0xB00; host 0xC00 chip", "second host in 'host 0xC00 chip'"},
    {"port 0x378 board silent=1-2", "silent without chip in 'port 0x378 board silent=1-2'"},
    {"host 0xB00 silent=1-2", "silent without chip"},
    {"port 0x378 board chip silent=5", "bad silence '5' (FROM-TO, seconds since the start, e.g. 5-8.5)"},
    {"port 0x378 board chip silent=a-b", "bad silence 'a-b'"},
    {"port 0x378 board chip silent=-1-2", "bad silence '-1-2'"},
    {"host 0xB00 chip silent=8-5", "silence '8-5' ends before it begins"},
    {"host 0xB00 chip silent=3-3", "silence '3-3' ends before it begins"},
    {"host 0xB00 chip silent", "option 'silent' needs a value"},
    {"i2c", "missing address in 'i2c'"},
    {"i2c 1024", "adapter number 1024 out of range (0-1023)"},
    {"i2c 7; i2c 7 chip", "i2c 7 repeated in 'i2c 7 chip'"},
    {"i2c 0 chip; host 0xB00", "i2c 0 is the host SMBus's number; give the adapter another"},
    {"i2c 7 kind=serial", "unknown adapter kind 'serial' (usb or other)"},
    {"i2c 7 name=", "bad adapter name '' (1 to 47 printable characters)"},
    {"i2c 7 name=\"an adapter whose name is longer than the kernel keeps\"", "bad adapter name"},
    {"i2c 7 name=\"CH341 chip", "unclosed quote in 'i2c 7 name=\"CH341 chip'"},
    {"i2c 7 chip=0x80", "chip address 0x80 out of range (0x08-0x77) in 'i2c 7 chip=0x80'"},
    {"i2c 7 rev=0x21", "rev without chip in 'i2c 7 rev=0x21'"},
    {"port 0x378 time=1.5", "bad time '1.5' (a number and a unit: ns, us, ms or s, e.g. 1.5us) in 'port 0x378 time=1.5'"},
    {"host 0xB00 time=fast", "bad time 'fast'"},
    {"host 0xB00 time=ms", "bad time 'ms'"},
    {"host 0xB00 time=-1ms", "bad time '-1ms'"},
    {"host 0xB00 time=1.5h", "bad time '1.5h'"},
    {"host 0xB00 time=0x10us", "bad time '0x10us'"},
    {"host 0xB00 time=infs", "bad time 'infs'"},
    {"host 0xB00 time=1e400ms", "bad time '1e400ms'"},
    {"host 0xB00 time=1 ms", "bad time '1' (a number and a unit: ns, us, ms or s, e.g. 1.5us) in 'host 0xB00 time=1 ms'"},
    {"i2c 7 time=2s", "time '2s' out of range (0, or 1ns to 1s) in 'i2c 7 time=2s'"},
    {"i2c 7 time=1001ms", "time '1001ms' out of range"},
    {"i2c 7 time=0.4ns", "time '0.4ns' out of range"},
    {"i2c 7 time", "option 'time' needs a value in 'i2c 7 time'"},
    {"port 0x378 time=1us time=2us", "repeated option 'time'"},
    {"port 0x378 board chip chip", "two chips at 0x5C in 'port 0x378 board chip chip'"},
    {"i2c 7 chip=0x2E chip=46", "two chips at 0x2E"},
    {"host 0xB00 chip rev=0x21 rev=0x22", "repeated option 'rev'"},
    {"host 0xB00 rev=0x21 chip rev=0x22", "repeated option 'rev'"},
    {"port 0x378 board chip chip=0xA0 eeprom", "chip and eeprom both at 0xA0"},
};

TEST(Topology, BadTextsAreRefusedNamingTheBadPart) {
    for (const BadCase& c : kBadCases) {
        try {
            // Reaching the next line means a bad text was accepted.
            parse_topology(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const TopologyError& e) {
            // Only a TopologyError counts as a refusal; any other exception escapes the loop.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.text << "\n  said: " << e.what();
        }
    }
}

// The message echoes the user's text escaped and cut: it is printed on a terminal and shown
// in a message box.
TEST(Topology, EchoedTextIsEscapedAndCut) {
    // Texts are std::string so they can hold control bytes and be built by concatenation.
    struct Case {
        std::string text;
        std::string message;
    };
    // Control bytes are echoed as escapes (\x1b, \n, \x07). An echo over 200 bytes is cut to 200
    // with "..." and its full length appended. The 300-byte token keeps 200 z's. The 311-byte text
    // keeps "port 0x378 " (11 bytes) plus 189 z's, 200 in all.
    const Case cases[] = {
        {"port 0x378 \x1b[2J", "unknown option '\\x1b[2J' in 'port 0x378 \\x1b[2J'"},
        {"port 0x378\nboard=\x07", "unknown board polarity '\\x07' (normal or inverted) in 'port 0x378\\nboard=\\x07'"},
        {"port 0x378 " + std::string(300, 'z'), "unknown option '" + std::string(200, 'z') + "...' (300 bytes) in 'port 0x378 " +
                                                    std::string(189, 'z') + "...' (311 bytes)"},
    };
    for (const Case& c : cases) {
        try {
            parse_topology(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const TopologyError& e) {
            // The match is exact here, unlike the substring match for bad texts, so the escaping
            // and cutting are pinned down byte for byte.
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST(Topology, WorldRefusesABadTextAndResetKeepsTheOldWorld) {
    // A bad text makes the World constructor throw, so no half-built world exists.
    EXPECT_THROW(World("port 0x378 foo"), TopologyError);
    World& world = reset_process_world("port 0x3BC board chip");
    // The failed reset throws and leaves the earlier world in place, the same object with its port
    // at 0x3BC.
    EXPECT_THROW(reset_process_world("host 1; host 2"), TopologyError);
    EXPECT_EQ(&process_world(), &world);
    EXPECT_EQ(process_world().port(0).base(), 0x3BC);
    // With no text, reset builds a world with two ports.
    EXPECT_EQ(reset_process_world().port_count(), 2u);
}

// The first call builds the process's world with its builder; every later call keeps that
// world. The case runs in a fresh process, before any world exists there.
TEST(ProcessWorldDeathTest, FirstCallBuildsWithItsBuilder) {
    // The threadsafe style runs the test binary again with only this test selected. No earlier
    // test in the child process has built the process world.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits 0 only if the second builder was ignored and the first world, with one port
    // at 0x3BC, is still returned.
    EXPECT_EXIT(
        {
            World& world = process_world([] { return std::make_unique<World>("port 0x3BC board"); });
            World& again = process_world([] { return std::make_unique<World>("port 0x278"); });
            const bool kept = &again == &world && world.port_count() == 1 && world.port(0).base() == 0x3BC;
            std::exit(kept ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// The shared board's file is chosen by the machine a text describes, not by how it is written.
TEST(TopologyKeyTest, SameMachineSameKeyOtherMachineOtherKey) {
    // The key of the default topology, which the spellings below are compared against.
    const uint64_t standard = World(kDefaultTopology).topology_key();
    // How fast this process's buses run does not make another board.
    for (const char* same : {"port 0x378 board chip eeprom; port 0x278; host 0xB00 chip",
                             "  port 888 eeprom=0xA0 chip=0x5C board=normal ;port 0x278;;host 2816 chip=0x2E rev=0x20 ",
                             "port 0x378 board chip eeprom time=1.5us; port 0x278 time=2us; host 0xB00 chip time=0.4ms"}) {
        SCOPED_TRACE(same);
        // Decimal addresses, reordered options, empty entries and time settings all give the
        // standard key.
        EXPECT_EQ(World(same).topology_key(), standard);
    }
    for (const char* other : {"port 0x378 board chip eeprom; port 0x278", "port 0x378 board chip eeprom; port 0x278; host 0xB00 chip rev=0x21",
                              "port 0x378 board=inverted chip eeprom; port 0x278; host 0xB00 chip",
                              "port 0x278; port 0x378 board chip eeprom; host 0xB00 chip",
                              "port 0x378 board chip eeprom; port 0x278; host 0xB00 chip; i2c 7 chip",
                              "port 0x378 board chip eeprom; port 0x278; host 0xB00 chip chip=0x2F",
                              "port 0x378 board chip chip=0x5E eeprom; port 0x278; host 0xB00 chip"}) {
        SCOPED_TRACE(other);
        // Each text differs in one part of the machine: a missing host, a revision, a polarity,
        // the order of ports, an added adapter or an added chip. Port order counts, unlike chip
        // order.
        EXPECT_NE(World(other).topology_key(), standard);
    }
}

// Chips named in another order are the same chips: the shared board keeps each one's registers
// in the same place.
TEST(TopologyKeyTest, ChipsInAnotherOrderSameKey) {
    const char* one_order = "i2c 7 chip=0x2E rev=0x21 chip=0x2F silent=1-2 time=1ms";
    // The same chips with the options in another order, and a different time, give the same key.
    const char* other_order = "i2c 7 time=2ms chip=0x2F silent=1-2 chip=0x2E rev=0x21";
    EXPECT_EQ(World(one_order).topology_key(), World(other_order).topology_key());
    // Here rev and silent follow chip=0x2F, so they attach to it instead, which makes a different
    // machine.
    EXPECT_NE(World(one_order).topology_key(), World("i2c 7 chip=0x2E chip=0x2F rev=0x21 silent=1-2").topology_key());
}

}  // namespace
}  // namespace sim
