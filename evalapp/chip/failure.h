#pragma once
// The ways a request to the chip fails, one set for every interface: the command-line tool
// turns each into its exit code, Python into its exception class, the program into its message.

#include <stdexcept>
#include <string>

namespace evalapp::chip {

enum class FailureKind {
    usage,        // a bad request (register, value, link, dump): nothing reached the bus
    not_found,    // no TMX7410 where the link points, none found, no such port or adapter
    io,           // the library, a device or a file failed
    no_answer,    // the chip did not answer a transfer
    mismatch,     // the chip holds another value than the one written
    interrupted,  // a signal stopped a series of writes before its last
    closed,       // a call on a chip already given up
};

// `what` names what failed and what to do, in the words of the interface that asked.
class Failure : public std::runtime_error {
public:
    Failure(FailureKind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    FailureKind kind() const { return kind_; }

private:
    FailureKind kind_;
};

[[noreturn]] inline void usage_error(const std::string& what) { throw Failure(FailureKind::usage, what); }

}  // namespace evalapp::chip
