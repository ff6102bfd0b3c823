// What the program says about its settings: a malformed one stops it with exit code 2 and a
// line on stderr, and a message box with the same line, since a program started from a
// desktop has no terminal; values are echoed escaped and cut. Settings for the virtual
// devices are reported as ignored when the hardware is used.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "running_program.h"

namespace evalapp::test {
namespace {

int count_of(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

struct BadSetting {
    const char* variable;
    std::string value;
    std::string line;  // what stderr and the box say
};

TEST(BadSettingTest, StopsWithTheLineOnStderrAndInABox) {
    const BadSetting cases[] = {
        {"VELA_OS", "\x1b[2Jwin7\n",
         "VELA_OS: unknown system '\\x1b[2Jwin7\\n' (expected one of 95, 95osr2, 98, 98se, me, nt4, 2000, xp)"},
        {"VELA_DEVICES", "virtual\r\a", "VELA_DEVICES: unknown device set 'virtual\\r\\x07' (expected hardware or virtual)"},
        {"VELA_VIRTUAL_BOARD", "port 0x378 " + std::string(250, 'q'),
         "VELA_VIRTUAL_BOARD: unknown option '" + std::string(200, 'q') + "...' (250 bytes) in 'port 0x378 " +
             std::string(189, 'q') + "...' (261 bytes)"},
    };
    for (const BadSetting& c : cases) {
        SCOPED_TRACE(c.variable);
        RunningProgram program("watch", {{c.variable, c.value.c_str()}});
        const std::optional<int> status = program.wait_for_end();
        ASSERT_TRUE(status) << "still running: " << program.notes();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 2) << "wait status " << *status;
        EXPECT_EQ(count_of(program.errors(), c.line + "\n"), 1) << program.errors();
        EXPECT_EQ(program.notes(), "message box: " + c.line + "\n");
    }
}

// Once each, though both device services ask which devices to use.
TEST(HardwareTest, VirtualSettingsAreReportedIgnored) {
    const std::string trace = scratch_file("trace-hardware.vcd");
    std::filesystem::remove(trace);
    RunningProgram program("cancel", {{"VELA_DEVICES", "hardware"},
                                      {"VELA_TRACE", trace.c_str()},
                                      {"VELA_VIRTUAL_BOARD", "port 0x378 board chip"}});
    const std::optional<int> status = program.wait_for_end();
    ASSERT_TRUE(status) << "still running: " << program.notes();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
    EXPECT_EQ(program.notes(), "wizard\n");
    const std::string errors = program.errors();
    EXPECT_EQ(count_of(errors, "VELA_VIRTUAL_BOARD: ignored: it only applies with VELA_DEVICES=virtual\n"), 1) << errors;
    EXPECT_EQ(count_of(errors, "VELA_TRACE: ignored: it only applies with VELA_DEVICES=virtual\n"), 1) << errors;
    EXPECT_FALSE(std::filesystem::exists(trace));
}

}  // namespace
}  // namespace evalapp::test
