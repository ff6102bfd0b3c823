// A chamber's wiring through the tool and the real library: several chips on one bus, each at
// its own address and answering for itself, found and named together, and buses that take the
// time the real ones take.

#include <QJsonDocument>
#include <QJsonObject>

#include <QJsonArray>

#include <chrono>
#include <cstdio>
#include <map>
#include <ostream>
#include <sstream>

#include "cli_fixture.h"
#include "i2c_trace.h"
#include "virtual_machine.h"
#include "sim/board.h"
#include "sim/host_bus.h"
#include "sim/i2c_adapter.h"
#include "sim/port.h"
#include "sim/tmx7410.h"
#include "chip/watch_row.h"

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

// A chip's rows of a watch with a chip column: its CSV fields, from the time on.
using Fields = std::vector<std::string>;
std::map<std::string, std::vector<Fields>> rows_by_chip(const std::vector<std::string>& rows) {
    std::map<std::string, std::vector<Fields>> chips;
    for (const std::string& row : rows) {
        Fields fields;
        std::stringstream text(row);
        for (std::string field; std::getline(text, field, ',');) fields.push_back(field);
        if (fields.size() == 6) fields.emplace_back();  // a row of no answer ends with its status
        chips[fields.at(1)].push_back(fields);
    }
    return chips;
}

constexpr char kChipsHeader[] = "time,chip,internal_c,external_c,fan_drive,interrupt_status,status";
const std::vector<std::string> kChamberNames{"tmx7410-parallel-378-2e", "tmx7410-smbus-b00-2e", "tmx7410-i2c-7-2e",
                                            "tmx7410-i2c-7-2f"};

class ChamberWatch : public ChamberTest {
protected:
    // Each chip's fan drive (19h) and internal temperature tell its rows apart: 10 and 21 degrees
    // on the board, 20 and 22 on the host, 30 and 23, 40 and 24 on the bridge.
    void SetUp() override {
        ChamberTest::SetUp();
        distinct_readings();
        int i = 0;
        for (sim::Tmx7410* chip : chips()) chip->poke(0x19, uint8_t(10 * ++i));
    }
};

// Four chips watched together, the bridge's second chip silent for a second: every chip gives its
// count of rows, the silent one "no answer" in one stretch with answers before and after it, its
// neighbour on the same bridge and the others answering throughout, each row holding its own
// chip's values. The board's wire carries whole readings only, four reads each, never a
// transaction cut into by another.
TEST_F(ChamberWatch, EveryChipItsRowsAndTheSilentOneItsOutageOnly) {
    const double now = world_->clock().since_start();
    const auto wall_now = std::chrono::system_clock::now();
    const double silence_from = now + 1.0, silence_to = now + 2.0;
    world_->adapter_numbered(7)->chip_at(0x2F)->add_silence({silence_from, silence_to});
    const std::string csv = vela::test::scratch_path("chamber-watch.csv");
    const Outcome watch = tmx({"watch", "--all", "--interval", "20", "--count", "150", "--csv", csv});
    if (watch.code == 1 && world_->clock().since_start() > silence_from)
        GTEST_SKIP() << "the machine was too slow to find the chips before the silence: " << watch.err;
    ASSERT_EQ(watch.code, 0) << watch.err;
    EXPECT_NE(watch.err.find("tmx7410 watch: tmx7410-i2c-7-2f: no answer since "), std::string::npos) << watch.err;
    EXPECT_NE(watch.err.find("tmx7410 watch: tmx7410-i2c-7-2f: answering again at "), std::string::npos) << watch.err;

    std::vector<std::string> rows = lines_of(contents_of(csv));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), kChipsHeader);
    rows.erase(rows.begin());
    const auto chips = rows_by_chip(rows);
    ASSERT_EQ(chips.size(), 4u) << rows.size() << " rows";
    const std::string silence_end = chip::time_text(
        wall_now + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                       std::chrono::duration<double>(silence_to - now + 0.001)));
    for (int i = 0; i < 4; ++i) {
        const std::string& name = kChamberNames[std::size_t(i)];
        ASSERT_EQ(chips.count(name), 1u) << name;
        const std::vector<Fields>& own = chips.at(name);
        EXPECT_EQ(own.size(), 150u) << name;
        std::string shape;  // one letter per row: o answered, n no answer
        for (const Fields& f : own) {
            if (f[6] != "ok") {
                EXPECT_EQ(f[6], "no answer") << name;
                EXPECT_LT(f[0], silence_end) << name << ": a reading begun after the silence did not answer";
                shape += 'n';
                continue;
            }
            shape += 'o';
            EXPECT_EQ(f[2], std::to_string(21 + i)) << name;
            EXPECT_EQ(f[4], std::to_string(10 * (i + 1))) << name;
        }
        if (name != "tmx7410-i2c-7-2f") {
            EXPECT_EQ(shape.find('n'), std::string::npos) << name << ": " << shape;
            continue;
        }
        const auto first_gap = shape.find('n'), last_gap = shape.rfind('n');
        ASSERT_NE(first_gap, std::string::npos) << shape;
        EXPECT_GT(first_gap, 0u) << shape;
        EXPECT_LT(last_gap, shape.size() - 1) << shape;
        EXPECT_EQ(shape.find('o', first_gap), last_gap + 1) << shape;
    }

    // The board's wire after the search and the set-up (whose last read is Company ID, 3Eh).
    const std::vector<std::vector<std::string>> transfers = vela::test::split_transfers(wire());
    std::size_t after = transfers.size();
    while (after > 0 && !(transfers[after - 1].size() > 3 && transfers[after - 1][3] == "0x3E")) --after;
    const std::vector<std::vector<std::string>> watched(transfers.begin() + std::ptrdiff_t(after), transfers.end());
    std::vector<std::string> events;
    for (const auto& t : watched) events.insert(events.end(), t.begin(), t.end());
    const std::vector<WireRead> reads = reads_on(events);
    EXPECT_EQ(reads.size(), watched.size()) << "a transfer on the wire that is no whole register read";
    ASSERT_EQ(reads.size(), 600u);
    for (std::size_t at = 0; at < reads.size(); at += 4) {
        EXPECT_EQ(reads[at].reg, 0x27);
        EXPECT_EQ(reads[at + 1].reg, 0x26);
        EXPECT_EQ(reads[at + 2].reg, 0x19);
        EXPECT_EQ(reads[at + 3].reg, 0x41);
        EXPECT_EQ(reads[at + 2].value, 10) << "the board's chip answered another's fan drive";
    }

    // Beside the rows, what they do not say: every chip watched and the columns.
    const QJsonObject sidecar =
        QJsonDocument::fromJson(QByteArray::fromStdString(contents_of(csv + ".json"))).object();
    QJsonArray names;
    for (const QJsonValue& chip : sidecar.value("chips").toArray()) names.append(chip.toObject().value("name"));
    EXPECT_EQ(names, QJsonArray({kChamberNames[0].c_str(), kChamberNames[1].c_str(), kChamberNames[2].c_str(),
                                 kChamberNames[3].c_str()}));
    EXPECT_EQ(sidecar.value("columns").toArray().size(), 7);
    EXPECT_EQ(sidecar.value("interval_ms"), QJsonValue(20));
}

// JSON Lines name each row's chip too; chips named one by one get the chip column, one chip alone
// included, and a chip chosen by its link does not.
TEST_F(ChamberWatch, JsonLinesNameTheChipOfEachRow) {
    const Outcome watch =
        tmx({"watch", "-j", "-i", "0", "-n", "5", "--chip", "tmx7410-i2c-7-*", "--chip", "tmx7410-parallel-378-2e"});
    ASSERT_EQ(watch.code, 0) << watch.err;
    std::map<std::string, int> rows;
    for (const std::string& line : lines_of(watch.out)) {
        const QJsonObject row = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        const std::string chip = row.value("chip").toString().toStdString();
        ++rows[chip];
        const int i = int(std::find(kChamberNames.begin(), kChamberNames.end(), chip) - kChamberNames.begin());
        ASSERT_LT(i, 4) << line;
        EXPECT_EQ(row.value("fan_drive"), QJsonValue(10 * (i + 1))) << line;
        EXPECT_EQ(row.value("status"), QJsonValue("ok")) << line;
    }
    EXPECT_EQ(rows, (std::map<std::string, int>{
                        {"tmx7410-parallel-378-2e", 5}, {"tmx7410-i2c-7-2e", 5}, {"tmx7410-i2c-7-2f", 5}}));

    const Outcome named = tmx({"watch", "-i", "0", "-n", "1", "--chip", "tmx7410-smbus-b00-2e"});
    ASSERT_EQ(lines_of(named.out).size(), 2u) << named.err;
    EXPECT_EQ(lines_of(named.out)[0], kChipsHeader);
    EXPECT_TRUE(lines_of(named.out)[1].find(",tmx7410-smbus-b00-2e,22,42,20,0x00,ok") != std::string::npos)
        << named.out;
    const Outcome linked = tmx({"watch", "-i", "0", "-n", "1", "--smbus"});
    ASSERT_EQ(lines_of(linked.out).size(), 2u) << linked.err;
    EXPECT_EQ(lines_of(linked.out)[0], "time,internal_c,external_c,fan_drive,interrupt_status,status");
    EXPECT_TRUE(lines_of(linked.out)[1].ends_with(",22,42,20,0x00,ok")) << linked.out;
}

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
