#pragma once
// tmx7410 run in the test's own process against the virtual machine, through the real library
// registered in a scratch registry: each run is one command line, as from a shell, and the
// machine keeps its state from one run to the next, as a board does. The lines of the first
// board are traced from the moment the machine is built.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "sim/world.h"

namespace evalapp::test {

struct Outcome {
    int code;
    std::string out, err;
};

class CliTest : public testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Rebuilds the machine and starts the trace when a port carries a board.
    sim::World& machine(std::string_view topology = sim::kDefaultTopology);
    Outcome tmx(const std::vector<std::string>& words);
    // What the trace shows on the wire so far, decoded: "start", "0x5C", "ack", ...
    std::vector<std::string> wire();

    sim::World* world_ = nullptr;
    std::string trace_;
};

// The register reads of the SMBus read-byte protocol that the wire carried, in order.
struct WireRead {
    int device;  // the 8-bit write address
    int reg;
    int value;
};
std::vector<WireRead> reads_on(const std::vector<std::string>& events);
// The register writes (start, address, register, data, stop) the wire carried, in order.
struct WireWrite {
    int device, reg, value;
};
std::vector<WireWrite> writes_on(const std::vector<std::string>& events);

// The whole file; empty when there is none.
std::string contents_of(const std::string& path);
std::vector<std::string> lines_of(const std::string& text);

}  // namespace evalapp::test
