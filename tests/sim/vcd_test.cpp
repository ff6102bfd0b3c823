// The line trace: the VCD text itself, and what sigrok's I2C decoder reads from it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bus_master.h"
#include "i2c_trace.h"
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

// VELA_TRACE starts the process world's trace; it is complete once the process has ended.
// The write raises both lines from their power-up levels: SCL first, then SDA, one step each.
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
                  "$enddefinitions $end\n#0\n$dumpvars\n0!\n0\"\n$end\n#1\n1!\n#2\n1\"\n#3\n"),
              std::string::npos)
        << contents(path);
    std::remove(path.c_str());
}

int count_of(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Transfers on the process world's traced port, then "end" on stderr: the process went on.
void transfer_and_end() {
    BusMaster master(process_world().port(0), kNormalCodes);
    for (int i = 0; i < 20; ++i) master.port_read(0x5C, 0x3E);
    reset_process_world();  // the trace closes
    std::fprintf(stderr, "end\n");
    std::exit(0);
}

// A trace that cannot be written on (a full disk; here the file size limit) is reported
// once, naming VELA_TRACE and the reason; the file keeps what was whole, and the process
// goes on.
TEST(TraceDeathTest, WriteFailureIsReportedOnceAndTheProcessGoesOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = trace_path("full");
    const std::string said = "VELA_TRACE: cannot write '" + path + "': File too large; tracing stopped\n";
    const auto said_once = testing::Truly([&](const std::string& err) {
        return count_of(err, said) == 1 && count_of(err, "VELA_TRACE") == 1 && err.ends_with("end\n");
    });
    EXPECT_EXIT(
        {
            unsetenv("VELA_VIRTUAL_BOARD");
            setenv("VELA_TRACE", path.c_str(), 1);
            std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
            rlimit limit;
            limit.rlim_cur = limit.rlim_max = 1000;
            setrlimit(RLIMIT_FSIZE, &limit);
            transfer_and_end();
        },
        testing::ExitedWithCode(0), said_once)
        << "expected once: " << said;
    const std::string kept = contents(path);
    EXPECT_LE(kept.size(), 1000u);
    EXPECT_GT(kept.size(), vela::test::kVcdDeclarations.size());
    EXPECT_TRUE(kept.starts_with(vela::test::kVcdDeclarations)) << kept;
    EXPECT_TRUE(kept.ends_with("1\"\n")) << kept;  // a whole piece: it ends with SDA rising
    std::remove(path.c_str());
}

// Something other than a regular file would block the process (a FIFO without a reader) or
// never fill up (a device): refused at once, naming VELA_TRACE; the process goes on untraced.
TEST(TraceDeathTest, PathsThatAreNotRegularFilesAreRefused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string fifo = trace_path("fifo");
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = testing::TempDir() + "velasim_folder";
    std::filesystem::create_directories(folder);
    struct Case {
        std::string path;
        std::string said;
    };
    const Case cases[] = {
        {fifo, "VELA_TRACE: '" + fifo + "' is a FIFO, not a regular file; no trace is written\n"},
        {"/dev/full", "VELA_TRACE: '/dev/full' is a character device, not a regular file; no trace is written\n"},
        {"/dev/null", "VELA_TRACE: '/dev/null' is a character device, not a regular file; no trace is written\n"},
        {folder, "VELA_TRACE: '" + folder + "' is a directory, not a regular file; no trace is written\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EXIT(
            {
                alarm(20);  // a FIFO that blocks the open fails the case instead of the suite
                unsetenv("VELA_VIRTUAL_BOARD");
                setenv("VELA_TRACE", c.path.c_str(), 1);
                transfer_and_end();
            },
            testing::ExitedWithCode(0), testing::StrEq(c.said + "end\n"));
    }
    std::remove(fifo.c_str());
    std::filesystem::remove(folder);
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
