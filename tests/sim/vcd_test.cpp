// The line trace: the VCD text itself, and what sigrok's I2C decoder reads from it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "bus_master.h"
#include "sim/world.h"

namespace sim {
namespace {

using test::BusMaster;
using test::kNormalCodes;

std::string trace_path(const char* name) {
    return testing::TempDir() + "velasim_" + name + ".vcd";
}

std::string contents(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Steps count the traced port's accesses; only steps where a line moved are written, and
// the dump closes one step after the last access.
TEST(Trace, RecordsTheLinesOfTheFirstPortWithABoardPerAccess) {
    World world("port 0x278; port 0x378 board chip");
    VirtualPort& traced = world.port(1);
    traced.write(0, 0x03);
    const std::string path = trace_path("steps");
    world.start_trace(path);
    world.port(0).write(0, 0x00);  // no board: not traced, no step
    traced.write(0, 0x03);         // #1 nothing moves
    traced.write(0, 0x01);         // #2 SDA falls: start
    traced.read(1);                // #3
    traced.write(0, 0x00);         // #4 SCL falls
    traced.write(2, 0x05);         // #5
    world.stop_trace();
    traced.write(0, 0x03);  // after the stop: not recorded
    EXPECT_EQ(contents(path),
              "$version velasim $end\n"
              "$timescale 1 us $end\n"
              "$scope module board $end\n"
              "$var wire 1 ! SCL $end\n"
              "$var wire 1 \" SDA $end\n"
              "$upscope $end\n"
              "$enddefinitions $end\n"
              "#0\n$dumpvars\n1!\n1\"\n$end\n"
              "#2\n0\"\n"
              "#4\n0!\n"
              "#6\n");
    std::remove(path.c_str());
}

TEST(Trace, NeedsABoardAndAWritableFile) {
    World empty("port 0x378");
    EXPECT_THROW(empty.start_trace(trace_path("none")), std::invalid_argument);
    World world;
    EXPECT_THROW(world.start_trace("/nonexistent-dir/trace.vcd"), std::system_error);
}

// VELA_TRACE starts the process world's trace; it is complete once the process has ended.
TEST(TraceDeathTest, SettingStartsTheProcessTrace) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = trace_path("setting");
    EXPECT_EXIT(
        {
            unsetenv("VELA_VIRTUAL_BOARD");
            setenv("VELA_TRACE", path.c_str(), 1);
            process_world().port(0).write(0, 0x03);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_NE(contents(path).find(
                  "$enddefinitions $end\n#0\n$dumpvars\n0!\n0\"\n$end\n#1\n1!\n1\"\n#2\n"),
              std::string::npos)
        << contents(path);
    std::remove(path.c_str());
}

std::string run(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        pclose(pipe);
    }
    return output;
}

// The chip's acknowledges and data are on the wire too, or the decoder would see NACKs.
TEST(Trace, SigrokDecodesARecordedReadByte) {
    if (std::system("command -v sigrok-cli >/dev/null 2>&1") != 0) GTEST_SKIP() << "no sigrok-cli";
    const std::string path = trace_path("sigrok");
    {
        World world;
        world.start_trace(path);
        BusMaster(world.port(0), kNormalCodes).port_read(0x5C, 0x3E);
    }
    const std::string decoded = run(
        "sigrok-cli -I vcd -i " + path +
        " -P i2c:scl=SCL:sda=SDA:address_format=unshifted"
        " -A i2c=start:repeat-start:address-read:address-write:data-read:data-write:ack:nack:stop "
        "2>&1");
    EXPECT_EQ(decoded,
              "i2c-1: Start\n"
              "i2c-1: Write\n"
              "i2c-1: Address write: 5C\n"
              "i2c-1: ACK\n"
              "i2c-1: Data write: 3E\n"
              "i2c-1: ACK\n"
              "i2c-1: Start repeat\n"
              "i2c-1: Read\n"
              "i2c-1: Address read: 5D\n"
              "i2c-1: ACK\n"
              "i2c-1: Data read: 41\n"
              "i2c-1: NACK\n"
              "i2c-1: Stop\n");
    std::remove(path.c_str());
}

}  // namespace
}  // namespace sim
