// One virtual board per user session, as with a real board: runs of tmx7410 one after the
// other, and the program and the tool at once, see one chip, on the default settings. Each test
// has a runtime folder of its own (XDG_RUNTIME_DIR), so nothing reaches the user's board.

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "running_program.h"

namespace evalapp::test {
namespace {

using Environment = RunningProgram::Environment;

struct ToolRun {
    int exit_code = -1;  // -1: killed or never ended
    std::string out, err;
};

// A runtime folder as the session manager makes one: the user's alone.
std::string runtime_folder(const std::string& name) {
    const std::string folder = scratch_file("runtime-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    chmod(folder.c_str(), 0700);
    return folder;
}

// The tool on the default virtual board, shared unless the environment says otherwise.
ToolRun run_tool(const std::vector<std::string>& words, const std::string& runtime, const Environment& extra = {}) {
    const std::string out = scratch_file("tool.out"), err = scratch_file("tool.err");
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        for (const char* variable : {"VELA_OS", "VELA_TRACE", "VELA_VIRTUAL_BOARD", "VELA_VIRTUAL_STATE", "TMX7410_PORT",
                                     "TMX7410_INVERTED", "TMX7410_SMBUS", "TMX7410_BASE", "TMX7410_BUS", "LD_PRELOAD"})
            unsetenv(variable);
        setenv("VELA_DEVICES", "virtual", 1);
        setenv("VELA_COM_REGISTRY", test_registry().c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        for (const auto& [variable, value] : extra) value ? setenv(variable.c_str(), value, 1) : unsetenv(variable.c_str());
        const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out_fd, STDOUT_FILENO);
        dup2(err_fd, STDERR_FILENO);
        const std::string program = built_programs() + "/tmx7410";
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    ToolRun run;
    int status = 0;
    for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; ++waited) {
        if (waited == 3000) {  // 30 s: a hang is a failure, not a stuck test
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
    run.out = contents_of(out);
    run.err = contents_of(err);
    return run;
}

std::string state_file_in(const std::string& runtime) {
    for (const auto& entry : std::filesystem::directory_iterator(runtime + "/vela")) return entry.path().string();
    return {};
}

TEST(SharedBoardProcessTest, RunsOfTheToolSeeOneBoard) {
    const std::string runtime = runtime_folder("tool-runs");
    struct Step {
        const char* what;
        std::vector<std::string> words;
        Environment environment;
        std::string out;
    };
    const char* kSameMachineOtherwise = " port 888 eeprom chip=0x5c board ;port 0x278;host 0xb00 chip=0x2E";
    const Step steps[] = {
        {"set", {"set", "--celsius", "ext-temp-high", "90"}, {}, "90\n"},
        {"the next run reads it", {"get", "--celsius", "ext-temp-high"}, {}, "90\n"},
        {"a private board starts at power-up", {"get", "--celsius", "ext-temp-high"}, {{"VELA_VIRTUAL_STATE", "private"}}, "85\n"},
        {"and leaves the shared one alone", {"get", "--celsius", "ext-temp-high"}, {}, "90\n"},
        {"the same machine written otherwise", {"get", "--celsius", "ext-temp-high"},
         {{"VELA_VIRTUAL_BOARD", kSameMachineOtherwise}}, "90\n"},
        {"another machine has a board of its own", {"get", "--celsius", "ext-temp-high"},
         {{"VELA_VIRTUAL_BOARD", "port 0x378 board chip"}}, "85\n"},
        {"reset", {"get", "--celsius", "ext-temp-high"}, {{"VELA_VIRTUAL_STATE", "reset"}}, "85\n"},
        {"stays reset", {"get", "--celsius", "ext-temp-high"}, {}, "85\n"},
        {"the EEPROM too", {"eeprom", "write", "10", "0x5A"}, {}, "0x0010: 5A\n"},
        {"the EEPROM in the next run", {"eeprom", "read", "10", "1"}, {}, "0x0010: 5A\n"},
        {"a private EEPROM is new", {"eeprom", "read", "10", "1"}, {{"VELA_VIRTUAL_STATE", "private"}}, "0x0010: FF\n"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const ToolRun run = run_tool(step.words, runtime, step.environment);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.out, step.out);
        EXPECT_EQ(run.err, "");
    }
}

// The state folder and file are checked: someone else's, a FIFO or a damaged file never hang
// the tool nor pass silently.
TEST(SharedBoardProcessTest, ABadStateFolderOrFileIsNamed) {
    struct Case {
        const char* what;
        std::function<void(const std::string& runtime)> spoil;
        int exit_code;
        std::string err;  // a part of it
        std::string out;
    };
    const Case cases[] = {
        {"folder open to others", [](const std::string& r) { chmod((r + "/vela").c_str(), 0755); }, 2,
         "/vela' is open to other users", ""},
        {"folder a link", [](const std::string& r) {
             std::filesystem::rename(r + "/vela", r + "/elsewhere");
             std::filesystem::create_directory_symlink(r + "/elsewhere", r + "/vela");
         }, 2, "/vela' is not a folder", ""},
        {"file a FIFO", [](const std::string& r) {
             const std::string file = state_file_in(r);
             std::filesystem::remove(file);
             mkfifo(file.c_str(), 0600);
         }, 2, "' is not a regular file", ""},
        {"file damaged", [](const std::string& r) { std::ofstream(state_file_in(r)) << "{ not a board }"; }, 0,
         "was damaged (wrong size): rewritten from this process's board", "0x55\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string runtime = runtime_folder("spoiled");
        ASSERT_EQ(run_tool({"set", "ext-temp-high", "0x5A"}, runtime).exit_code, 0);
        c.spoil(runtime);
        const ToolRun run = run_tool({"get", "ext-temp-high"}, runtime);
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_NE(run.err.find("VELA_VIRTUAL_STATE: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
}

// The program finds the host chip as the tool left it, and the tool reads what the running
// program wrote on the board.
TEST(SharedBoardProcessTest, TheProgramAndTheToolSeeOneChip) {
    const std::string runtime = runtime_folder("program");
    ASSERT_EQ(run_tool({"set", "--smbus", "interrupt-mask", "0x33"}, runtime).exit_code, 0);
    RunningProgram program("keyboard", {{"VELA_VIRTUAL_STATE", nullptr}, {"XDG_RUNTIME_DIR", runtime.c_str()}});
    ASSERT_TRUE(program.wait_for_note("done", std::chrono::seconds(120))) << program.notes() << program.errors();
    const std::string notes = program.notes();
    EXPECT_NE(notes.find("written: 5A at 43\n"), std::string::npos) << notes;
    EXPECT_NE(notes.find("read: 33 at 43\n"), std::string::npos) << notes;  // the host chip, as the tool set it
    const ToolRun run = run_tool({"get", "interrupt-mask"}, runtime);
    EXPECT_EQ(run.out, "0x5A\n") << run.err;
}

}  // namespace
}  // namespace evalapp::test
