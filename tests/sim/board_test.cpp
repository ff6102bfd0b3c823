// One data-register write that moves both lines: the wire takes the two changes one after the
// other, in the order that is worse for the master, and the trace shows both steps.

#include "sim/board.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "i2c_trace.h"
#include "sim/world.h"

namespace sim {

void PrintTo(Lines lines, std::ostream* out) {
    *out << "SCL " << (lines.scl ? "high" : "low") << ", SDA " << (lines.sda ? "high" : "low");
}

namespace {

using vela::test::LineSample;

struct RaceCase {
    Lines before, after;
    std::vector<Lines> path;  // the wire from `before` to `after`, one entry per change
    std::vector<std::string> seen;  // the conditions on the wire, as the devices hear them
};

// (SCL, SDA), true = high. SDA moves while SCL is high: before SCL falls, after it rises.
const RaceCase kRaceCases[] = {
    {{true, true}, {true, true}, {}, {}},
    {{true, true}, {true, false}, {{true, false}}, {"start"}},
    {{true, true}, {false, false}, {{true, false}, {false, false}}, {"start"}},
    {{true, true}, {false, true}, {{false, true}}, {}},
    {{true, false}, {true, true}, {{true, true}}, {"stop"}},
    {{true, false}, {true, false}, {}, {}},
    {{true, false}, {false, false}, {{false, false}}, {}},
    {{true, false}, {false, true}, {{true, true}, {false, true}}, {"stop"}},
    {{false, false}, {true, true}, {{true, false}, {true, true}}, {"stop"}},
    {{false, false}, {true, false}, {{true, false}}, {}},
    {{false, false}, {false, false}, {}, {}},
    {{false, false}, {false, true}, {{false, true}}, {}},
    {{false, true}, {true, true}, {{true, true}}, {}},
    {{false, true}, {true, false}, {{true, true}, {true, false}}, {"start"}},
    {{false, true}, {false, false}, {{false, false}}, {}},
    {{false, true}, {false, true}, {}, {}},
};

// Data bit 0 raises SCL and bit 1 SDA on a normal board.
uint8_t normal_code(Lines lines) {
    return uint8_t((lines.scl ? 1 : 0) | (lines.sda ? 2 : 0));
}

// The wire's states after the first sample, each change once.
std::vector<Lines> changes(const std::vector<LineSample>& samples) {
    std::vector<Lines> path;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const Lines now{samples[i].scl, samples[i].sda};
        if (now != Lines{samples[i - 1].scl, samples[i - 1].sda}) path.push_back(now);
    }
    return path;
}

TEST(Race, BothLinesInOneWriteMoveInTheOrderWorseForTheMaster) {
    const std::string path = testing::TempDir() + "velasim_race.vcd";
    for (const RaceCase& c : kRaceCases) {
        SCOPED_TRACE(testing::PrintToString(c.before) + " -> " + testing::PrintToString(c.after));
        World world("port 0x378 board chip eeprom");
        VirtualPort& port = world.port(0);
        port.write(0, normal_code(c.before));
        world.start_trace(path);
        port.write(0, normal_code(c.after));
        world.stop_trace();
        EXPECT_EQ(port.board()->lines(), c.after);
        const std::vector<LineSample> samples = vela::test::read_vcd_lines(path);
        EXPECT_EQ(changes(samples), c.path);
        EXPECT_EQ(vela::test::decode_i2c(samples), c.seen);
    }
    std::remove(path.c_str());
}

}  // namespace
}  // namespace sim
