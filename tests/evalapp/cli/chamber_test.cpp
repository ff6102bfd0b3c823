// A chamber's wiring through the tool and the real library: several chips on one bus, each at
// its own address and answering for itself, and buses that take the time the real ones take.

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
