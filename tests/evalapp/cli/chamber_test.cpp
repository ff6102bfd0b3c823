// A chamber's wiring through the tool and the real library: several chips on one bus, each at
// its own address and answering for itself, found and named together, and buses that take the
// time the real ones take.

#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <ostream>
#include <cstdio>

#include "cli_fixture.h"
#include "sim/board.h"
#include "sim/host_bus.h"
#include "sim/i2c_adapter.h"
#include "sim/port.h"
#include "sim/tmx7410.h"

namespace evalapp::test {
namespace {

using Words = std::vector<std::string>;

Words joined(Words words, const Words& more) {
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

std::string hex(uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

struct TwoChipsCase {
    const char* name;
    const char* topology;
    Words medium;                   // the link options that choose the bus
    uint8_t first, second;          // the chips' 7-bit addresses
    sim::Tmx7410* (*chip)(sim::World&, uint8_t address7);
    friend void PrintTo(const TwoChipsCase& c, std::ostream* out) { *out << c.name; }
};

const TwoChipsCase kTwoChipsCases[] = {
    {"Adapter", "i2c 7 name=CH341 chip=0x2E chip=0x2F", {"--bus", "7"}, 0x2E, 0x2F,
     [](sim::World& w, uint8_t a) { return w.adapter_numbered(7)->chip_at(a); }},
    {"HostSmbus", "host 0xB00 chip chip=0x4C", {"--smbus"}, 0x2E, 0x4C,
     [](sim::World& w, uint8_t a) { return w.host_bus()->chip_at(a); }},
    {"ParallelPortBoard", "port 0x378 board chip chip=0x5E", {"--port", "0x378"}, 0x2E, 0x2F,
     [](sim::World& w, uint8_t a) -> sim::Tmx7410* {
         for (sim::Tmx7410* chip : w.port(0).board()->chips())
             if (chip->address() == uint8_t(a << 1)) return chip;
         return nullptr;
     }},
};

class TwoChipsOnOneBus : public CliTest, public testing::WithParamInterface<TwoChipsCase> {
protected:
    Outcome on(uint8_t address7, const Words& words) {
        return tmx(joined(joined(words, GetParam().medium), {"--address", hex(address7)}));
    }
};

// Internal High Limit (0x39) powers up at 70 (0x46).
TEST_P(TwoChipsOnOneBus, WritingOneLeavesTheOther) {
    const TwoChipsCase& c = GetParam();
    machine(c.topology);
    sim::Tmx7410* first = c.chip(*world_, c.first);
    sim::Tmx7410* second = c.chip(*world_, c.second);
    ASSERT_TRUE(first && second);

    const Outcome set = on(c.first, {"set", "0x39", "0x5A"});
    ASSERT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(first->peek(0x39), 0x5A);
    EXPECT_EQ(second->peek(0x39), 0x46);
    const Outcome untouched = on(c.second, {"get", "0x39"});
    EXPECT_EQ(untouched.out, "0x46\n") << untouched.err;

    const Outcome set_second = on(c.second, {"set", "0x39", "0x33"});
    ASSERT_EQ(set_second.code, 0) << set_second.err;
    EXPECT_EQ(second->peek(0x39), 0x33);
    const Outcome kept = on(c.first, {"get", "0x39"});
    EXPECT_EQ(kept.out, "0x5A\n") << kept.err;
}

INSTANTIATE_TEST_SUITE_P(Buses, TwoChipsOnOneBus, testing::ValuesIn(kTwoChipsCases),
                         [](const testing::TestParamInfo<TwoChipsCase>& info) { return info.param.name; });

// Every bus probed at the addresses a board may strap the chip to, 2Eh first then 2Ch, 2Dh, 2Fh;
// each revision set apart, so that the line shows which chip answered. 4Ch is no such address.
TEST_F(CliTest, DetectFindsEveryChipAtTheStrappableAddresses) {
    machine("port 0x378 board chip=0x5E rev=0x11 chip=0x5C rev=0x12; host 0xB00 chip=0x2C rev=0x13 chip=0x4C; "
            "i2c 7 name=CH341 chip=0x2F rev=0x14 chip=0x2D rev=0x15 chip=0x2E rev=0x16");
    const Outcome detect = tmx({"detect"});
    ASSERT_EQ(detect.code, 0) << detect.err;
    EXPECT_EQ(detect.out,
              "parallel 0x378 normal 0x2E 0x12\n"
              "parallel 0x378 normal 0x2F 0x11\n"
              "smbus 0xB00 - 0x2C 0x13\n"
              "i2c 7 - 0x2E 0x16\n"
              "i2c 7 - 0x2D 0x15\n"
              "i2c 7 - 0x2F 0x14\n");
}

// A chamber of four: a board, the host SMBus and two chips on one bridge.
constexpr char kChamber[] = "port 0x378 board chip; host 0xB00 chip; i2c 7 name=CH341 chip=0x2E chip=0x2F";

class ChamberTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        machine(kChamber);
    }
    std::vector<sim::Tmx7410*> chips() {
        return {world_->port(0).board()->chip(), world_->host_bus()->chip_at(0x2E),
                world_->adapter_numbered(7)->chip_at(0x2E), world_->adapter_numbered(7)->chip_at(0x2F)};
    }
    // Each chip its own readings: internal 21 + i and external 41 + i degrees, internal limits
    // -55 and 61 + i, external 0 and 85, no flag set in Interrupt Status (41h).
    void distinct_readings() {
        int i = 0;
        for (sim::Tmx7410* chip : chips()) {
            chip->force_temperature(sim::Channel::internal, 21 + i);
            chip->force_temperature(sim::Channel::external, 41 + i);
            chip->poke(0x3A, 0xC9);
            chip->poke(0x39, uint8_t(61 + i));
            chip->poke(0x38, 0);
            chip->poke(0x37, 85);
            chip->poke(0x41, 0);
            ++i;
        }
    }
};

// The names sensors printed, one per chip: each block's first line.
std::vector<std::string> names_printed(const std::string& out) {
    std::vector<std::string> names;
    bool block_start = true;
    for (const std::string& line : lines_of(out)) {
        if (block_start) names.push_back(line);
        block_start = line.empty();
    }
    return names;
}

TEST_F(ChamberTest, SensorsPrintsEveryChipAsLmSensorsDoes) {
    distinct_readings();
    const Outcome sensors = tmx({"sensors"});
    ASSERT_EQ(sensors.code, 0) << sensors.err;
    EXPECT_EQ(sensors.out,
              "tmx7410-parallel-378-2e\n"
              "Adapter: printer port 0x378 (normal polarity), address 0x2E\n"
              "internal:  +21°C  (low = -55°C, high = +61°C)\n"
              "external:  +41°C  (low = +0°C, high = +85°C)\n"
              "alarms:    none\n"
              "\n"
              "tmx7410-smbus-b00-2e\n"
              "Adapter: the host SMBus at 0xB00, address 0x2E\n"
              "internal:  +22°C  (low = -55°C, high = +62°C)\n"
              "external:  +42°C  (low = +0°C, high = +85°C)\n"
              "alarms:    none\n"
              "\n"
              "tmx7410-i2c-7-2e\n"
              "Adapter: i2c-7, CH341 USB-I2C, address 0x2E\n"
              "internal:  +23°C  (low = -55°C, high = +63°C)\n"
              "external:  +43°C  (low = +0°C, high = +85°C)\n"
              "alarms:    none\n"
              "\n"
              "tmx7410-i2c-7-2f\n"
              "Adapter: i2c-7, CH341 USB-I2C, address 0x2F\n"
              "internal:  +24°C  (low = -55°C, high = +64°C)\n"
              "external:  +44°C  (low = +0°C, high = +85°C)\n"
              "alarms:    none\n");
}

// sensors -j: one object keyed by the chips' names, each chip's own values under its name.
TEST_F(ChamberTest, SensorsJsonKeysEveryChipByItsName) {
    distinct_readings();
    const Outcome sensors = tmx({"sensors", "--json"});
    ASSERT_EQ(sensors.code, 0) << sensors.err;
    const QJsonObject all = QJsonDocument::fromJson(QByteArray::fromStdString(sensors.out)).object();
    const char* names[] = {"tmx7410-parallel-378-2e", "tmx7410-smbus-b00-2e", "tmx7410-i2c-7-2e", "tmx7410-i2c-7-2f"};
    EXPECT_EQ(all.size(), 4) << sensors.out;
    for (int i = 0; i < 4; ++i) {
        const QJsonObject chip = all.value(names[i]).toObject();
        EXPECT_EQ(chip.value("internal").toObject().value("celsius"), QJsonValue(21 + i)) << names[i];
        EXPECT_EQ(chip.value("external").toObject().value("celsius"), QJsonValue(41 + i)) << names[i];
        EXPECT_EQ(chip.value("internal").toObject().value("high"), QJsonValue(61 + i)) << names[i];
    }
    EXPECT_EQ(all.value("tmx7410-i2c-7-2f").toObject().value("adapter"), QJsonValue("i2c-7, CH341 USB-I2C, address 0x2F"));
}

struct ChosenCase {
    Words words;
    std::vector<std::string> names;  // the chips sensors printed, in order
};
void PrintTo(const ChosenCase& c, std::ostream* out) { *out << testing::PrintToString(c.words); }

class ChipsChosen : public ChamberTest, public testing::WithParamInterface<ChosenCase> {};

TEST_P(ChipsChosen, SensorsPrintsTheChipsTheOptionsName) {
    const Outcome sensors = tmx(joined({"sensors"}, GetParam().words));
    ASSERT_EQ(sensors.code, 0) << sensors.err;
    EXPECT_EQ(names_printed(sensors.out), GetParam().names) << sensors.out;
}

INSTANTIATE_TEST_SUITE_P(
    Options, ChipsChosen,
    testing::Values(
        ChosenCase{{}, {"tmx7410-parallel-378-2e", "tmx7410-smbus-b00-2e", "tmx7410-i2c-7-2e", "tmx7410-i2c-7-2f"}},
        ChosenCase{{"--all"}, {"tmx7410-parallel-378-2e", "tmx7410-smbus-b00-2e", "tmx7410-i2c-7-2e", "tmx7410-i2c-7-2f"}},
        // In the order the search finds them; a name in capitals is the same name.
        ChosenCase{{"--chip", "tmx7410-i2c-7-2f", "--chip", "TMX7410-SMBUS-B00-2E"},
                   {"tmx7410-smbus-b00-2e", "tmx7410-i2c-7-2f"}},
        ChosenCase{{"--chip", "tmx7410-i2c-7-*"}, {"tmx7410-i2c-7-2e", "tmx7410-i2c-7-2f"}},
        ChosenCase{{"--chip", "*-2e", "--chip", "tmx7410-i2c-*"},
                   {"tmx7410-parallel-378-2e", "tmx7410-smbus-b00-2e", "tmx7410-i2c-7-2e", "tmx7410-i2c-7-2f"}},
        ChosenCase{{"--bus", "7", "--address", "2f"}, {"tmx7410-i2c-7-2f"}},
        ChosenCase{{"--address", "2f"}, {"tmx7410-i2c-7-2f"}},
        ChosenCase{{"--smbus"}, {"tmx7410-smbus-b00-2e"}}));

// A verb of one chip takes it by name; the other chip on its bus keeps its value.
TEST_F(ChamberTest, OneChipByItsName) {
    const Outcome set = tmx({"set", "--chip", "tmx7410-i2c-7-2f", "0x39", "0x33"});
    ASSERT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(world_->adapter_numbered(7)->chip_at(0x2F)->peek(0x39), 0x33);
    EXPECT_EQ(world_->adapter_numbered(7)->chip_at(0x2E)->peek(0x39), 0x46);
    EXPECT_EQ(tmx({"get", "--chip", "tmx7410-i2c-7-2f", "0x39"}).out, "0x33\n");
}

struct RefusedCase {
    Words words;
    int code;
    std::string message;  // a part of stderr
};
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << testing::PrintToString(c.words); }

class ChipsRefused : public ChamberTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(ChipsRefused, SaysWhatToGiveInstead) {
    const RefusedCase& c = GetParam();
    const Outcome result = tmx(c.words);
    EXPECT_EQ(result.code, c.code) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Options, ChipsRefused,
    testing::Values(
        RefusedCase{{"sensors", "--chip", "tmx7410-i2c-9-2e"}, 1,
                    "no TMX7410 named tmx7410-i2c-9-2e found; found tmx7410-parallel-378-2e, tmx7410-smbus-b00-2e, "
                    "tmx7410-i2c-7-2e, tmx7410-i2c-7-2f (tmx7410 sensors gives their names)"},
        RefusedCase{{"sensors", "--chip", "i2c 7"}, 2, "--chip 'i2c 7' is no chip's name such as tmx7410-i2c-7-2e"},
        RefusedCase{{"sensors", "--chip", "tmx7410-i2c-7-2e", "--port", "378"}, 2,
                    "--chip chooses among the chips the search finds, by name: drop --port"},
        RefusedCase{{"sensors", "--all", "--bus", "7", "--address", "2e"}, 2,
                    "--all chooses among the chips the search finds, by name: drop --bus, --address"},
        RefusedCase{{"sensors", "--all", "--chip", "tmx7410-i2c-7-2e"}, 2, "--all takes every chip found, --chip"},
        RefusedCase{{"get", "--chip", "tmx7410-i2c-7-*", "company-id"}, 2,
                    "tmx7410-i2c-7-* names 2 chips (tmx7410-i2c-7-2e, tmx7410-i2c-7-2f); this talks to one"},
        RefusedCase{{"get", "--chip", "tmx7410-i2c-7-2e", "--chip", "tmx7410-i2c-7-2f", "company-id"}, 2,
                    "--chip given 2 times; this talks to one chip"},
        RefusedCase{{"get", "--all", "company-id"}, 2, "tmx7410 get takes no option --all"},
        RefusedCase{{"get", "--address", "4c", "company-id"}, 2,
                    "the search looks at 0x2C, 0x2D, 0x2E, 0x2F only; give --port, --smbus or --bus with --address"},
        RefusedCase{{"get", "--address", "2d", "company-id"}, 1, "no TMX7410 found at 0x2D"}));

struct TimedCase {
    const char* name;
    const char* topology;
    Words link;
    uint64_t (*accesses)(sim::World&);  // port accesses or transactions so far
    double seconds;                     // each one's time, as the topology writes it
    friend void PrintTo(const TimedCase& c, std::ostream* out) { *out << c.name; }
};

uint64_t port_accesses(sim::World& world) {
    const sim::PortStats& s = world.port(0).stats();
    return s.data_writes + s.status_reads + s.other_accesses;
}

const TimedCase kTimedCases[] = {
    {"ParallelPort", "port 0x378 board chip time=20us", {"--port", "0x378"}, port_accesses, 20e-6},
    {"HostSmbus", "host 0xB00 chip time=4ms", {"--smbus"}, [](sim::World& w) { return w.host_bus()->transactions(); },
     4e-3},
    {"Adapter", "i2c 7 name=CH341 chip time=10ms", {"--bus", "7"},
     [](sim::World& w) { return w.adapter_numbered(7)->transactions(); }, 10e-3},
};

class TimedBusThroughTheTool : public CliTest, public testing::WithParamInterface<TimedCase> {};

// A lower bound only: a loaded machine may take any time longer.
TEST_P(TimedBusThroughTheTool, AReadTakesAtLeastItsTransfersTime) {
    const TimedCase& c = GetParam();
    machine(c.topology);
    const uint64_t before = c.accesses(*world_);
    const auto start = std::chrono::steady_clock::now();
    const Outcome read = tmx(joined({"get", "company-id"}, c.link));
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(read.out, "0x41\n") << read.err;
    const uint64_t accesses = c.accesses(*world_) - before;
    EXPECT_GE(accesses, 1u);
    EXPECT_GE(elapsed.count(), double(accesses) * c.seconds) << accesses << " accesses";
}

INSTANTIATE_TEST_SUITE_P(Buses, TimedBusThroughTheTool, testing::ValuesIn(kTimedCases),
                         [](const testing::TestParamInfo<TimedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace evalapp::test
