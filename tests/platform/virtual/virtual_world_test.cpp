// The virtual machine the services drive, built from the settings: VELA_VIRTUAL_BOARD chooses
// the topology and VELA_TRACE starts the line trace.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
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
#include "vela/board_state_path.h"
#include "vela/kernel/settings.h"
#include "vela/virtual_world.h"

namespace {

using sim::test::BusMaster;
using sim::test::kNormalCodes;

std::string trace_path(const char* name) {
    return testing::TempDir() + "velasim_" + name + ".vcd";
}

std::string contents(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The process's world comes from the settings; a bad one is an error naming the variable, and
// the process goes on: mended, the next call builds the world. Each case runs in a fresh
// process, before any world exists there, and says what it met on stderr.
class ProcessWorldDeathTest : public testing::Test {
protected:
    ProcessWorldDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Builds the world, says its error on stderr, mends the variable and builds it again.
void refused_then_mended(const char* variable, const char* mended) {
    try {
        vela::virtual_world();
        std::fprintf(stderr, "built\n");
    } catch (const vela::settings::SettingError& e) {
        std::fprintf(stderr, "refused: %s\n", e.what());
    }
    mended ? setenv(variable, mended, 1) : unsetenv(variable);
    std::fprintf(stderr, "%zu ports\n", vela::virtual_world().port_count());
    std::exit(0);
}

TEST_F(ProcessWorldDeathTest, BadTopologyIsAnErrorNamingTheVariable) {
    EXPECT_EXIT(
        {
            unsetenv("VELA_TRACE");
            setenv("VELA_VIRTUAL_STATE", "private", 1);
            setenv("VELA_VIRTUAL_BOARD", "port 0x378 board=sideways", 1);
            refused_then_mended("VELA_VIRTUAL_BOARD", "port 0x378 board chip; port 0x278");
        },
        testing::ExitedWithCode(0),
        testing::ContainsRegex("^refused: VELA_VIRTUAL_BOARD: unknown board polarity 'sideways'[^\n]*\n2 ports\n$"));
}

TEST_F(ProcessWorldDeathTest, UnwritableTraceIsAnErrorNamingTheVariable) {
    EXPECT_EXIT(
        {
            unsetenv("VELA_VIRTUAL_BOARD");
            setenv("VELA_VIRTUAL_STATE", "private", 1);
            setenv("VELA_TRACE", "/nonexistent-dir/trace.vcd", 1);
            refused_then_mended("VELA_TRACE", nullptr);
        },
        testing::ExitedWithCode(0),
        testing::ContainsRegex("^refused: VELA_TRACE: cannot write trace '/nonexistent-dir/trace.vcd'[^\n]*\n2 ports\n$"));
}

// The shared board's folder open to others, or its file locked by another process past the
// lock's patience: named, with what to do, and the process goes on.
TEST_F(ProcessWorldDeathTest, UnusableSharedBoardIsAnErrorNamingTheVariable) {
    const std::string runtime = testing::TempDir() + "velasim_refused_runtime";
    std::filesystem::remove_all(runtime);
    std::filesystem::create_directories(runtime + "/vela");
    chmod((runtime + "/vela").c_str(), 0777);
    EXPECT_EXIT(
        {
            unsetenv("VELA_VIRTUAL_BOARD");
            unsetenv("VELA_TRACE");
            setenv("VELA_VIRTUAL_STATE", "shared", 1);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            refused_then_mended("VELA_VIRTUAL_STATE", "private");
        },
        testing::ExitedWithCode(0),
        testing::EndsWith("refused: VELA_VIRTUAL_STATE: '" + runtime + "/vela' is open to other users (mode 0700 expected: chmod 700 '" +
                          runtime + "/vela') (VELA_VIRTUAL_STATE=private gives this process a board of its own)\n2 ports\n"));
    chmod((runtime + "/vela").c_str(), 0700);
    EXPECT_EXIT(
        {
            unsetenv("VELA_VIRTUAL_BOARD");
            unsetenv("VELA_TRACE");
            setenv("VELA_VIRTUAL_STATE", "shared", 1);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            const std::string file = vela::shared_state_path(runtime + "/vela", sim::World(sim::kDefaultTopology).topology_key());
            const int holder = open(file.c_str(), O_RDWR | O_CREAT, 0600);
            flock(holder, LOCK_EX);  // another open file: its lock stands against this process's own
            refused_then_mended("VELA_VIRTUAL_STATE", "private");
        },
        testing::ExitedWithCode(0),
        testing::ContainsRegex("refused: VELA_VIRTUAL_STATE: '[^']*/vela/virtual-board-[0-9a-f]{16}.state' stays locked by "
                               "another process: resume or end it .*\\(VELA_VIRTUAL_STATE=private gives this process a board "
                               "of its own\\)\n2 ports\n$"));
    std::filesystem::remove_all(runtime);
}

TEST_F(ProcessWorldDeathTest, SettingsChooseTheTopology) {
    EXPECT_EXIT(
        {
            setenv("VELA_VIRTUAL_BOARD", "port 0x3BC board chip busy", 1);
            unsetenv("VELA_TRACE");
            sim::World& world = vela::virtual_world();
            const bool built = world.port_count() == 1 && world.port(0).base() == 0x3BC &&
                               !world.port(0).claim() && world.host_bus() == nullptr;
            std::exit(built ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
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
            vela::virtual_world().port(0).write(0, 0x03);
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
    BusMaster master(vela::virtual_world().port(0), kNormalCodes);
    for (int i = 0; i < 20; ++i) master.port_read(0x5C, 0x3E);
    sim::reset_process_world();  // the trace closes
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
        {folder, "VELA_TRACE: '" + folder + "' is a folder, not a regular file; no trace is written\n"},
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

// The shared board's folder: the session's runtime folder, or /tmp/vela-UID without one; made
// for the user alone.
TEST(SharedStateFolderTest, TheSessionsFolderOrOneInTmpForTheUserAlone) {
    const std::string runtime = testing::TempDir() + "velasim_runtime";
    std::filesystem::remove_all(runtime);
    std::filesystem::create_directories(runtime);
    const char* kept = getenv("XDG_RUNTIME_DIR");
    const std::string previous = kept ? kept : "";
    struct Case {
        const char* runtime_dir;
        std::string folder;
    };
    const Case cases[] = {
        {runtime.c_str(), runtime + "/vela"},
        {nullptr, "/tmp/vela-" + std::to_string(geteuid())},
        {"relative/run", "/tmp/vela-" + std::to_string(geteuid())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runtime_dir ? c.runtime_dir : "unset");
        c.runtime_dir ? setenv("XDG_RUNTIME_DIR", c.runtime_dir, 1) : unsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(vela::shared_state_folder(), c.folder);
        struct stat status {};
        ASSERT_EQ(lstat(c.folder.c_str(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0700u);
    }
    chmod((runtime + "/vela").c_str(), 0750);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_THROW(vela::shared_state_folder(), vela::StateFolderRefused);
    kept ? setenv("XDG_RUNTIME_DIR", previous.c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(runtime);
}

}  // namespace
