// The program as a Linux process: SIGINT, SIGTERM and SIGHUP end it the way closing its
// windows does, and the bus trace it leaves is whole and well formed, ending with the samples
// of the last transfer's stop condition. The device search puts the traffic on the bus.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include "i2c_trace.h"
#include "running_program.h"

namespace evalapp::test {
namespace {

using vela::test::LineSample;


// The search probes each port with the normal polarity, then the inverted one; with an
// inverted board the last probe is the one the wire carries as real transfers.
constexpr char kInvertedBoard[] = "port 0x378 board=inverted chip eeprom; port 0x278; host 0xB00 chip";

// Every line after the declarations is a time stamp, rising, or a value of SCL (!) or SDA
// ("); the initial values are in $dumpvars. `closed`: the last line is the closing time stamp.
void expect_well_formed(const std::string& trace, bool closed) {
    ASSERT_TRUE(trace.starts_with(vela::test::kVcdDeclarations + "#0\n$dumpvars\n")) << trace.substr(0, 300);
    ASSERT_TRUE(trace.ends_with("\n"));
    std::istringstream lines(trace.substr(vela::test::kVcdDeclarations.size()));
    std::vector<std::string> body;
    for (std::string line; std::getline(lines, line);) body.push_back(line);
    ASSERT_GE(body.size(), 5u);
    EXPECT_EQ(body[4], "$end");
    long time = 0;
    bool changed_since_stamp = true;
    for (std::size_t i = 5; i < body.size(); ++i) {
        const std::string& line = body[i];
        if (line.starts_with("#")) {
            EXPECT_TRUE(changed_since_stamp) << "line " << i << ": a time stamp without a change";
            const long next = std::stol(line.substr(1));
            EXPECT_GT(next, time) << "line " << i;
            time = next;
            changed_since_stamp = false;
        } else {
            EXPECT_TRUE(line == "0!" || line == "1!" || line == "0\"" || line == "1\"") << "line " << i << ": " << line;
            changed_since_stamp = true;
        }
    }
    EXPECT_EQ(changed_since_stamp, !closed) << "last line: " << body.back();
}

// The stop: SCL high while SDA rises, as the last change on the wire.
void expect_ends_with_a_stop(const std::string& path) {
    const std::vector<LineSample> samples = vela::test::read_vcd_lines(path);
    ASSERT_GE(samples.size(), 2u);
    std::size_t last = samples.size() - 1;
    const auto same = [](LineSample a, LineSample b) { return a.scl == b.scl && a.sda == b.sda; };
    while (last > 0 && same(samples[last - 1], samples[last])) --last;
    ASSERT_GT(last, 0u);
    const LineSample before = samples[last - 1], after = samples[last];
    EXPECT_TRUE(before.scl && !before.sda && after.scl && after.sda)
        << "last samples: SCL " << before.scl << after.scl << ", SDA " << before.sda << after.sda;
    const std::vector<std::string> events = vela::test::decode_i2c(samples);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "stop");
    EXPECT_NE(std::find(events.begin(), events.end(), "0x5C"), events.end()) << "no transfer to the chip";
}

struct SignalCase {
    int signal;
    const char* name;
    const char* goal;      // the driver's: where the program is when the signal comes
    const char* topology;  // null: the default machine
};
void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name << " after " << c.goal; }

class SignalTest : public testing::TestWithParam<SignalCase> {};

TEST_P(SignalTest, EndsTheProgramAsClosingItsWindowsDoes) {
    const SignalCase& c = GetParam();
    const std::string trace = scratch_file(std::string("trace-") + c.name + "-" + c.goal + ".vcd");
    RunningProgram program(c.goal, {{"VELA_TRACE", trace.c_str()}, {"VELA_VIRTUAL_BOARD", c.topology}});
    const char* step = std::string(c.goal) == "monitor" ? "monitoring" : "searched: 1 found";
    ASSERT_TRUE(program.wait_for_note(step)) << program.notes() << program.errors();
    program.send(c.signal);
    const std::optional<int> status = program.wait_for_end();
    ASSERT_TRUE(status) << "still running after " << c.name;
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << (WIFSIGNALED(*status) ? "ended by signal " : "exit status ")
        << (WIFSIGNALED(*status) ? WTERMSIG(*status) : WEXITSTATUS(*status)) << "\n"
        << program.errors();
    expect_well_formed(contents_of(trace), true);
    expect_ends_with_a_stop(trace);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest,
                         testing::Values(SignalCase{SIGTERM, "SIGTERM", "search", kInvertedBoard},
                                         SignalCase{SIGINT, "SIGINT", "search", kInvertedBoard},
                                         SignalCase{SIGHUP, "SIGHUP", "search", kInvertedBoard},
                                         SignalCase{SIGTERM, "SIGTERM", "monitor", nullptr},
                                         SignalCase{SIGINT, "SIGINT", "monitor", nullptr},
                                         SignalCase{SIGHUP, "SIGHUP", "monitor", nullptr}),
                         [](const auto& info) { return std::string(info.param.name) + "_" + info.param.goal; });

// While the program runs the file already holds every transfer up to its stop, so a program
// killed outright still leaves a trace a reader can take.
TEST(TraceWhileRunning, HoldsEveryTransferUpToItsStop) {
    const std::string trace = scratch_file("trace-running.vcd");
    RunningProgram program("search", {{"VELA_TRACE", trace.c_str()}, {"VELA_VIRTUAL_BOARD", kInvertedBoard}});
    ASSERT_TRUE(program.wait_for_note("searched: 1 found")) << program.notes() << program.errors();
    const std::string running = contents_of(trace);
    expect_well_formed(running, false);
    expect_ends_with_a_stop(trace);
    program.send(SIGKILL);
    ASSERT_TRUE(program.wait_for_end());
    EXPECT_EQ(contents_of(trace), running);
}

}  // namespace
}  // namespace evalapp::test
