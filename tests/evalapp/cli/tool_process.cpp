/*
 * Starts the tmx7410 binary that sits next to the test executable as a forked child and follows it
 * until it ends. The constructor gives each run its own scratch folder and makes sure the shared
 * scratch registry exists. It then forks, and the child goes through become_tool, which resets the
 * environment, points standard input, output and error at files and execs the tool. The parent
 * polls in wait_for_end and keeps the raw wait status in status_, which exit_code decodes. The
 * destructor kills and reaps any child whose status was never collected.
 */
#include "tool_process.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "cli_fixture.h"
#include "virtual_machine.h"

namespace evalapp::test {

namespace {

// /proc/self/exe links to the running test binary, so the result is the folder where regsvr, the
// library and the tool are looked up.
std::string binary_folder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

const std::string& registry() {
    // The static is filled once per process. If the lambda throws, the language retries it on the
    // next call.
    static const std::string path = [] {
        const std::string file = vela::test::scratch_path("cli-process-registry");
        // Removing the old file makes registration start from an empty registry rather than from
        // what an earlier run left.
        std::filesystem::remove(file);
        const std::string command = "VELA_COM_REGISTRY=" + file + " " + binary_folder() + "/regsvr " +
                                    binary_folder() + "/libVelaComPort01.so >/dev/null";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
        return file;
    }();
    return path;
}

}  // namespace

Tool::Tool(const std::vector<std::string>& words, const Environment& environment, const Redirection& redirection) {
    // The counter is shared by every Tool in the process, so the runs get cli-run-1, cli-run-2 and
    // so on.
    static int runs = 0;
    folder_ = vela::test::scratch_path("cli-run-" + std::to_string(++runs));
    std::filesystem::create_directories(folder_);
    // Registering in the parent before the fork means the child inherits the already filled static
    // and never runs regsvr itself.
    registry();
    pid_ = fork();
    // become_tool never returns, so the child cannot fall back into the test.
    if (pid_ == 0) become_tool(words, environment, redirection);
}

Tool::~Tool() {
    // status_ is set only once waitpid has reported the child, so an unset status means the child
    // still needs killing and reaping.
    if (!status_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

int Tool::exit_code() {
    wait_for_end();
    // A normal exit(3) gives 3, and an end by SIGTERM (15) gives -15.
    return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -WTERMSIG(*status_);
}

void Tool::wait_for_end() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!status_ && std::chrono::steady_clock::now() < end) {
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child runs, so the status is stored only when
        // it returns the pid.
        if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
        else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(status_) << "still running";
}

void Tool::send(int signal) { kill(pid_, signal); }
std::string Tool::out() const { return contents_of(folder_ + "/out"); }
std::string Tool::err() const { return contents_of(folder_ + "/err"); }

void Tool::become_tool(const std::vector<std::string>& words, const Environment& environment,
                       const Redirection& redirection) {
    // The child gets SIGKILL if the parent dies, so the tool never outlives a crashed test.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // These are cleared so the caller's own settings cannot reach the tool. The test's
    // Environment, applied after, can still set them.
    for (const char* variable : {"VELA_OS", "VELA_TRACE", "VELA_VIRTUAL_BOARD", "TMX7410_PORT", "TMX7410_INVERTED",
                                 "TMX7410_SMBUS", "TMX7410_BASE", "TMX7410_ADDRESS", "TMX7410_BUS"})
        unsetenv(variable);
    setenv("VELA_DEVICES", "virtual", 1);
    setenv("VELA_COM_REGISTRY", registry().c_str(), 1);
    // This is applied last, so entries here override VELA_DEVICES and the registry set above.
    for (const auto& [variable, value] : environment) setenv(variable.c_str(), value.c_str(), 1);
    const std::string out_path = redirection.out.empty() ? folder_ + "/out" : redirection.out;
    const int in = open(redirection.in.c_str(), O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open((folder_ + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    // Every regular file the tool writes, its messages' too, stays below the limit.
    const rlimit limit{redirection.file_size, redirection.file_size};
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::string program = binary_folder() + "/tmx7410";
    // execv takes non-const pointers but leaves the strings alone. argv[0] is the program path.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // This is reached only when execv fails. _exit skips the parent's atexit handlers and its
    // copied stdio buffers.
    _exit(127);
}

}  // namespace evalapp::test
