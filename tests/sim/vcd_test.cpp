// The line trace: the VCD text itself, and what sigrok's I2C decoder reads from it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "bus_master.h"
#include "i2c_trace.h"
#include "sim/vcd.h"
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


// The file is complete up to the last stop while the recording runs, so a process that dies
// leaves a trace a reader can take: a transfer reaches it at its stop, anything outside a
// transfer at once, and what is pending when the port is released.
TEST(Trace, FileHoldsEverythingUpToTheLastStopWhileRecording) {
    struct Step {
        int data;             // written to the data register; -1: the port is released
        const char* written;  // what the file has gained once the step is done
    };
    const Step steps[] = {
        {0x01, ""},  // #1 SDA falls under SCL high: a start
        {0x00, ""},  // #2
        {0x01, ""},  // #3
        {0x03, "#1\n0\"\n#2\n0!\n#3\n1!\n#4\n1\"\n"},  // #4 SDA rises under SCL high: the stop
        {0x02, "#5\n0!\n"},                                // outside a transfer
        {0x03, "#6\n1!\n"},
        {0x01, ""},  // #7 another start
        {-1, "#7\n0\"\n"},
    };
    World world("port 0x378 board");
    VirtualPort& port = world.port(0);
    port.write(0, 0x03);
    const std::string path = trace_path("stops");
    world.start_trace(path);
    std::string expected = vela::test::kVcdDeclarations + "#0\n$dumpvars\n1!\n1\"\n$end\n";
    EXPECT_EQ(contents(path), expected);
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "step writing " << step.data);
        step.data < 0 ? port.release() : port.write(0, uint8_t(step.data));
        expected += step.written;
        EXPECT_EQ(contents(path), expected);
    }
    world.stop_trace();
    EXPECT_EQ(contents(path), expected + "#8\n");
    std::remove(path.c_str());
}

TEST(Trace, NeedsABoardAndAWritableFile) {
    World empty("port 0x378");
    EXPECT_THROW(empty.start_trace(trace_path("none")), std::invalid_argument);
    World world;
    EXPECT_THROW(world.start_trace("/nonexistent-dir/trace.vcd"), std::system_error);
}

// Two recorders in one file would interleave into something no reader takes: while one records
// (here another World, as another process would; the lock is the file's, not the process's),
// the second is refused by name and the first one's trace stays whole.
TEST(Trace, AFileThatIsBeingRecordedIsRefusedAndStaysWhole) {
    const std::string path = trace_path("shared");
    std::remove(path.c_str());
    std::string recorded;
    {
        World first;
        first.start_trace(path);
        recorded = contents(path);
        ASSERT_FALSE(recorded.empty());
        World second;
        try {
            second.start_trace(path);
            ADD_FAILURE() << "a second recorder was let into the file";
        } catch (const TraceRefused& refused) {
            EXPECT_EQ(std::string(refused.what()),
                      "'" + path + "' is being recorded by another process (it holds the file's lock); no trace is "
                                   "written: give each process its own VELA_TRACE file");
        }
        EXPECT_EQ(contents(path), recorded);
    }
    World later;  // the first recorder has ended: the file is free again
    EXPECT_NO_THROW(later.start_trace(path));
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
