#pragma once
// build/bin/tmx7410 run as a process, as a script runs it, on the virtual machine, with the
// library registered in a scratch registry of the tests' own and its output in files.

#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace evalapp::test {

using Environment = std::vector<std::pair<std::string, std::string>>;

// Where the tool's standard input and output go, and the largest file it may write.
struct Redirection {
    std::string in = "/dev/null";
    std::string out;  // empty: a file of the run's own
    rlim_t file_size = RLIM_INFINITY;
};

// The tool started with its output in files; the environment on top of the virtual machine's.
class Tool {
public:
    Tool(const std::vector<std::string>& words, const Environment& environment, const Redirection& redirection = {});
    ~Tool();  // kills it when still running
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;

    int exit_code();     // waits for the end; a signal that ended it as its negative
    void wait_for_end();  // a test failure when it runs past a minute
    void send(int signal);
    std::string out() const;
    std::string err() const;

private:
    [[noreturn]] void become_tool(const std::vector<std::string>& words, const Environment& environment,
                                  const Redirection& redirection);

    std::string folder_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

}  // namespace evalapp::test
