#pragma once
// The real program as a child process: build/bin/tmx7410-eval, offscreen, on the virtual
// devices, with a scratch registry holding the library and the OS information component, and
// with the test driver preloaded to play the user (tests/evalapp/support/program_driver.cpp).
// Every wait is bounded, and a program still running when the object goes is killed, so a
// test never hangs.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace evalapp::test {

class RunningProgram {
public:
    // Variables set (or, with a null value, unset) on top of the defaults above.
    using Environment = std::vector<std::pair<std::string, const char*>>;

    // `goal` is the driver's EVAL_DRIVER_GOAL: watch, cancel, search or monitor.
    RunningProgram(const std::string& goal, const Environment& environment);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Waits until the driver notes a line starting with `step`; false when the program ended
    // first or the limit passed.
    bool wait_for_note(const std::string& step, std::chrono::seconds limit = std::chrono::seconds(60));
    void send(int signal);
    // The wait status once the program has ended; nothing when it still runs at the limit.
    std::optional<int> wait_for_end(std::chrono::seconds limit = std::chrono::seconds(60));

    std::string notes() const;   // what the driver noted
    std::string errors() const;  // what the program wrote on stderr

private:
    bool running();

    std::string folder_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// The registry every program these tests start reads (the library and the OS information
// component registered in it), and the folder of the built programs.
const std::string& test_registry();
std::string built_programs();

// A path for a scratch file of these tests.
std::string scratch_file(const std::string& name);
// The whole file; empty when there is none.
std::string contents_of(const std::string& path);

}  // namespace evalapp::test
