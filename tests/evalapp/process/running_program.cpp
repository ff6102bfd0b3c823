/*
 * Starts the evaluation program as a forked child and follows it through files in a scratch folder
 * of its own. The constructor clears that folder, makes sure the shared registry exists, then
 * forks, and the child rewrites its environment and standard streams before exec. From then on the
 * parent learns of progress only by rereading the notes file the preloaded driver writes, and by
 * non-blocking waitpid calls in running(), which keep the wait status once the child is reaped.
 * Every wait goes through poll_until, so each has a limit.
 */
#include "running_program.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "virtual_machine.h"

namespace evalapp::test {

namespace {

// /proc/self/exe is the test binary, so the built programs and libraries are looked for in its
// folder.
std::string binary_folder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

// One registry for every program these tests start, made once.
const std::string& registry() {
    // Being a function-local static, the lambda runs on the first call only; if it throws, the
    // next call tries again.
    static const std::string path = [] {
        const std::string file = scratch_file("com-registry");
        // A registry left by an earlier test run is removed, so it holds only what is registered
        // below.
        std::filesystem::remove(file);
        for (const char* server : {"libVelaComPort01.so", "libOsInfo.so"}) {
            const std::string command = "VELA_COM_REGISTRY=" + file + " " + binary_folder() + "/regsvr " +
                                        binary_folder() + "/" + server + " >/dev/null";
            const int status = std::system(command.c_str());
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("failed: " + command);
        }
        return file;
    }();
    return path;
}

// In the child, between fork and exec.
[[noreturn]] void become_program(const std::string& folder, const std::string& goal,
                                 const RunningProgram::Environment& environment) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // the test binary dying takes the program along
    // The caller's environment is applied after these defaults, so a test can set any of these
    // variables, or override a default.
    for (const char* variable : {"VELA_OS", "VELA_TRACE", "VELA_VIRTUAL_BOARD", "LD_PRELOAD"}) unsetenv(variable);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("VELA_DEVICES", "virtual", 1);
    setenv("VELA_COM_REGISTRY", registry().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);  // the program's settings, not the user's
    setenv("EVAL_DRIVER_GOAL", goal.c_str(), 1);
    setenv("EVAL_DRIVER_LOG", (folder + "/notes").c_str(), 1);
    setenv("LD_PRELOAD", (binary_folder() + "/libprogram_driver.so").c_str(), 1);
    for (const auto& [variable, value] : environment)
        value ? setenv(variable.c_str(), value, 1) : unsetenv(variable.c_str());
    // stderr goes to a file that errors() reads; stdin and stdout go to /dev/null.
    const int out = open((folder + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    const std::string program = binary_folder() + "/tmx7410-eval";
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails; _exit skips the test binary's exit handlers and buffered
    // output in the child, and 127 is the status the parent sees.
    _exit(127);
}

template <class Done>
bool poll_until(Done done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // The time check comes after done(), so done() is tried at least once even with a zero
        // limit.
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace

const std::string& test_registry() { return registry(); }
std::string built_programs() { return binary_folder(); }

std::string scratch_file(const std::string& name) { return vela::test::scratch_path("process-" + name); }

std::string contents_of(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

RunningProgram::RunningProgram(const std::string& goal, const Environment& environment) {
    // The counter gives each object in this test process its own folder; remove_all clears what an
    // earlier run of the tests left there.
    static int runs = 0;
    folder_ = scratch_file("run-" + std::to_string(++runs));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    // Built in the parent before fork, so the child's registry() call only returns the path.
    registry();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) become_program(folder_, goal, environment);
}

RunningProgram::~RunningProgram() {
    // Only a child not yet reaped is killed, and waitpid reaps it so no zombie remains.
    if (running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool RunningProgram::running() {
    // Once reaped, the pid is not waited on again; status_ keeps the result.
    if (status_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return !status_;
}

bool RunningProgram::wait_for_note(const std::string& step, std::chrono::seconds limit) {
    const auto noted = [&] {
        std::istringstream lines(notes());
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with(step)) return true;
        return false;
    };
    // noted() is checked again after the poll, so a program that wrote the note and then ended
    // still counts, while one that ended without it gives false.
    return poll_until([&] { return noted() || !running(); }, limit) && noted();
}

void RunningProgram::send(int signal) {
    if (running()) kill(pid_, signal);
}

std::optional<int> RunningProgram::wait_for_end(std::chrono::seconds limit) {
    // The result of poll_until is ignored: status_ being empty already means the program still ran
    // at the limit.
    poll_until([&] { return !running(); }, limit);
    return status_;
}

std::string RunningProgram::notes() const { return contents_of(folder_ + "/notes"); }
std::string RunningProgram::errors() const { return contents_of(folder_ + "/stderr"); }

}  // namespace evalapp::test
