// The tool as i2c-tools and lm-sensors users expect it: JSON from every reading verb, the
// sensors readout, short options, and raw bytes that would read as below zero refused.

#include <QJsonDocument>
#include <QJsonObject>

#include "cli_fixture.h"
#include "sim/board.h"
#include "sim/tmx7410.h"

namespace evalapp::test {
namespace {

class HabitsTest : public CliTest {
protected:
    // The simulated chip on the board of the world's first port; tests poke it directly to set up
    // what the tool will read.
    sim::Tmx7410& chip() { return *world_->port(0).board()->chip(); }
    // A known chip: 25 and 91 degrees, limits -55/70 and 0/85, the external error flag set.
    void known_readings() {
        chip().force_temperature(sim::Channel::internal, 25);
        chip().force_temperature(sim::Channel::external, 91);
        // 0xC9 is 201 unsigned and 201 - 256 = -55 as two's complement, which is why the get JSON
        // shows int-temp-low with value 201 and celsius -55.
        chip().poke(0x3A, 0xC9);
        chip().poke(0x39, 70);
        chip().poke(0x38, 0);
        chip().poke(0x37, 85);
        // With 0x20 at 0x41, watch reports interrupt_status 32 and sensors lists Ext.Temp Error;
        // the external reading of 91 is also above its high limit of 85.
        chip().poke(0x41, 0x20);
    }
};

// Reparses the tool's output and prints it again without whitespace, so the comparison ignores
// layout; QJsonObject keeps its keys sorted, so objects come out in alphabetical key order.
std::string compact(const std::string& json) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(json)).toJson(QJsonDocument::Compact).toStdString();
}

struct JsonCase {
    std::vector<std::string> words;
    std::string json;  // compact, keys in order
};
// Makes gtest name a failing case by its command words instead of dumping the struct's bytes.
void PrintTo(const JsonCase& c, std::ostream* out) { *out << testing::PrintToString(c.words); }

class JsonTest : public HabitsTest, public testing::WithParamInterface<JsonCase> {};

TEST_P(JsonTest, NumbersAsNumbers) {
    known_readings();
    const Outcome result = tmx(GetParam().words);
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(compact(result.out), GetParam().json) << result.out;
}

// Worked numbers: address 55 is 0x37 and 58 is 0x3A; bits lists the set bits of the value, 85 =
// 0x55 giving bits 0, 2, 4 and 6 and 201 = 0xC9 giving 0, 3, 6 and 7; in detect, port 888 is
// 0x378, address 46 is 0x2E and revision 32 is 0x20.
INSTANTIATE_TEST_SUITE_P(
    Verbs, JsonTest,
    testing::Values(
        JsonCase{{"get", "--json", "ext-temp-high", "int-temp-low"},
                 R"({"chip":"TMX7410","registers":[{"access":"read/write","address":55,"bits":["Bit 0","Bit 2","Bit 4",)"
                 R"("Bit 6"],"celsius":85,"key":"ext-temp-high","name":"Ext. Temp. high limit","value":85},)"
                 R"({"access":"read/write","address":58,"bits":["Bit 0","Bit 3","Bit 6","Bit 7"],"celsius":-55,)"
                 R"("key":"int-temp-low","name":"Internal Temp. low limit","value":201}]})"},
        JsonCase{{"detect", "-j", "--parallel"},
                 R"([{"address":46,"medium":"parallel","name":"tmx7410-parallel-378-2e","polarity":"normal",)"
                 R"("port":888,"revision":32}])"},
        // Keyed by the chip's name, as sensors -j keys its chips.
        JsonCase{{"sensors", "--json", "--port", "378"},
                 R"({"tmx7410-parallel-378-2e":{"adapter":"printer port 0x378 (normal polarity), address 0x2E",)"
                 R"("alarms":["Ext.Temp Error"],"external":{"alarm":true,"celsius":91,"high":85,"low":0},)"
                 R"("internal":{"alarm":false,"celsius":25,"high":70,"low":-55}}})"}));

TEST_F(HabitsTest, SensorsReadsLikeLmSensors) {
    known_readings();
    const Outcome result = tmx({"sensors", "-p", "378", "-c"});
    ASSERT_EQ(result.code, 0) << result.err;
    // Every temperature carries its sign, so the zero limit prints as +0°C; the external line ends
    // in ALARM (HIGH) because 91 exceeds the high limit of 85.
    EXPECT_EQ(result.out,
              "tmx7410-parallel-378-2e\n"
              "Adapter: printer port 0x378 (normal polarity), address 0x2E\n"
              "internal:  +25°C  (low = -55°C, high = +70°C)\n"
              "external:  +91°C  (low = +0°C, high = +85°C)  ALARM (HIGH)\n"
              "alarms:    Ext.Temp Error\n");
}

TEST_F(HabitsTest, WatchWritesOneJsonObjectPerLine) {
    known_readings();
    // -n 3 asks for three rows and -i 0 takes them without waiting between them.
    const Outcome result = tmx({"watch", "--json", "-n", "3", "-i", "0"});
    ASSERT_EQ(result.code, 0) << result.err;
    const std::vector<std::string> lines = lines_of(result.out);
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) {
        const QJsonObject row = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        EXPECT_EQ(row.value("internal_c"), QJsonValue(25)) << line;
        EXPECT_EQ(row.value("external_c"), QJsonValue(91)) << line;
        EXPECT_EQ(row.value("interrupt_status"), QJsonValue(32)) << line;
        EXPECT_EQ(row.value("status"), QJsonValue("ok")) << line;
        // 24 characters is the length of a UTC time in the form YYYY-MM-DDTHH:MM:SS.mmmZ.
        EXPECT_EQ(row.value("time").toString().size(), 24) << line;
    }
    // JSON rows and a CSV file are two outputs for one watch, so asking for both is an argument
    // error with code 2.
    EXPECT_EQ(tmx({"watch", "--json", "--csv", "x.csv"}).code, 2);
}

struct WriteCase {
    std::vector<std::string> words;
    int code;
    std::string message;  // part of stderr; empty: none
    int written;          // the byte the wire carried to 0x37; -1: nothing written
};
void PrintTo(const WriteCase& c, std::ostream* out) { *out << testing::PrintToString(c.words); }

class WriteTest : public HabitsTest, public testing::WithParamInterface<WriteCase> {};

// 200 is 0xC8, which as a signed temperature reads 200 - 256 = -56, so a plain number is refused
// until --raw takes it as a byte or --celsius takes -56 as degrees; both routes put 0xC8 on the
// wire, while 127 (0x7F), the largest byte that still reads as positive, passes unflagged.
TEST_P(WriteTest, ByteThatReadsBelowZeroNeedsRaw) {
    const WriteCase& c = GetParam();
    const Outcome result = tmx(c.words);
    EXPECT_EQ(result.code, c.code) << result.err;
    // An empty expected message means stderr must stay empty, not merely lack some text.
    if (c.message.empty()) EXPECT_EQ(result.err, "");
    else EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    std::vector<int> written;
    for (const WireWrite& w : writes_on(wire())) written.push_back(w.value);
    // A written value of -1 means the wire must carry no write at all.
    EXPECT_EQ(written, c.written < 0 ? std::vector<int>{} : std::vector<int>{c.written});
}

INSTANTIATE_TEST_SUITE_P(
    Values, WriteTest,
    testing::Values(
        WriteCase{{"set", "ext-temp-high", "200"}, 2,
                  "tmx7410 set: 200 (0xC8) written to 0x37 ext-temp-high reads as -56 C; give degrees with --celsius", -1},
        WriteCase{{"set", "ext-temp-high", "0x80"}, 2, "or --raw to write the byte as it is; nothing was written", -1},
        WriteCase{{"set", "--raw", "ext-temp-high", "200"}, 0, "", 0xC8},
        WriteCase{{"set", "-c", "ext-temp-high", "-56"}, 0, "", 0xC8},
        WriteCase{{"set", "ext-temp-high", "127"}, 0, "", 0x7F},
        WriteCase{{"set", "--raw", "--celsius", "ext-temp-high", "90"}, 2, "choose one", -1}));

struct ShortCase {
    std::vector<std::string> words;
    int code;
    std::string out;
};
void PrintTo(const ShortCase& c, std::ostream* out) { *out << testing::PrintToString(c.words); }

class ShortOptionTest : public HabitsTest, public testing::WithParamInterface<ShortCase> {};

TEST_P(ShortOptionTest, MeanTheirLongForms) {
    // 0x55 is 85, so the raw forms print 0x55 and the -c forms print 85.
    chip().poke(0x37, 0x55);
    const Outcome result = tmx(GetParam().words);
    EXPECT_EQ(result.code, GetParam().code) << result.err;
    EXPECT_EQ(result.out, GetParam().out);
}

// The cases cover a value glued to its option (-p378), bundled flags where the last one takes the
// next word (-cp 378), a hex address without 0x (2e), an option given twice in short and long
// form, an unknown letter, and a negative value such as -5 that is read as a number, not an
// option.
INSTANTIATE_TEST_SUITE_P(
    Words, ShortOptionTest,
    testing::Values(ShortCase{{"get", "-p", "378", "-c", "ext-temp-high"}, 0, "85\n"},
                    ShortCase{{"get", "-p378", "-a", "2e", "ext-temp-high"}, 0, "0x55\n"},
                    ShortCase{{"get", "-cp", "378", "ext-temp-high"}, 0, "85\n"},
                    ShortCase{{"get", "-s", "-a", "0x2E", "company-id"}, 0, "0x41\n"},
                    ShortCase{{"get", "-p", "378", "--port", "378", "ext-temp-high"}, 2, ""},
                    ShortCase{{"get", "-x", "ext-temp-high"}, 2, ""},
                    ShortCase{{"set", "--celsius", "int-temp-low", "-5"}, 0, "-5\n"}));

}  // namespace
}  // namespace evalapp::test
