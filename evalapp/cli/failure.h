#pragma once
// How the tool ends: each way has its own exit code, which scripts test.

#include <stdexcept>
#include <string>
#include <string_view>

namespace evalapp::cli {

// Where messages send the reader: the README as the package installs it.
inline constexpr std::string_view kReadmePath = "/usr/share/doc/tmx7410-eval/README.md";

enum class Exit : int {
    ok = 0,
    not_found = 1,  // no TMX7410 found, none answering at the chosen link, no such port
    usage = 2,      // bad option or argument, unknown register, value out of range, read-only target
    io = 3,         // the library, a device or a file failed
    mismatch = 4,   // the device holds another value than the one written
    interrupted = 5,  // SIGINT or SIGTERM stopped a load before its last write
};

// Ends the verb with `code`; `what` is the message for stderr, naming what failed and what to do.
class Failure : public std::runtime_error {
public:
    Failure(Exit code, const std::string& what) : std::runtime_error(what), code_(code) {}
    Exit code() const { return code_; }

private:
    Exit code_;
};

[[noreturn]] inline void usage_error(const std::string& what) { throw Failure(Exit::usage, what); }

}  // namespace evalapp::cli
