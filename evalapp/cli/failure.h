#pragma once
// How the tool ends: each way has its own exit code, which scripts test. A failure is the core's
// (chip/failure.h); its kind gives the code.

#include <string_view>

#include "chip/failure.h"

namespace evalapp::cli {

using chip::Failure;
using chip::FailureKind;
using chip::usage_error;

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

constexpr Exit exit_code(FailureKind kind) {
    switch (kind) {
    case FailureKind::usage: return Exit::usage;
    case FailureKind::not_found: return Exit::not_found;
    case FailureKind::mismatch: return Exit::mismatch;
    case FailureKind::interrupted: return Exit::interrupted;
    case FailureKind::io: case FailureKind::no_answer: case FailureKind::closed: break;
    }
    return Exit::io;
}

}  // namespace evalapp::cli
