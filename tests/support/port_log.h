#pragma once
// Everything done to the virtual machine's ports, in the order it happened: register accesses,
// claims and releases, and the passes of the message loop that waits make. As text, one
// token per event, blank-separated:
//   W3       data register written with 0x3        D:3      data register read, it gave 0x3
//   R:6F     status register read, it gave 0x6F     S=5      status register written
//   C=4      control register written with 0x4     C:4      control register read
//   claim    a claim the port granted               refused  a claim the port refused
//   release  a release                              .        one pass of the message loop
//   W3! R!   an access the port did not answer
//   @278     the events from here on are the port at 0x278's (until another @); the first
//            port of the machine needs no mark
// Values are hexadecimal in capitals without leading zeros.

#include <cstdint>
#include <string>
#include <string_view>

#include "sim/world.h"

namespace vela::test {

// A row's port that stops answering: from the nth access of that kind on; 0: never.
struct Failing {
    sim::PortAccess::Kind kind = sim::PortAccess::read;
    uint64_t from = 0;
};

class PortLog {
public:
    // Records from now on every port of `world` and every message-loop pass (it takes the
    // process's message pump for itself until it ends).
    explicit PortLog(sim::World& world);
    ~PortLog();
    PortLog(const PortLog&) = delete;
    PortLog& operator=(const PortLog&) = delete;

    const std::string& text() const { return text_; }

private:
    void add(std::string_view token);

    sim::World& world_;
    uint16_t current_base_;
    std::string text_;
};

// A log as a test writes it: blanks of any kind and length taken as one space, and every
// group "(tokens)*N" written out N times. "W0 (W2 W3)*2" is "W0 W2 W3 W2 W3".
std::string expand_log(std::string_view written);

}  // namespace vela::test
