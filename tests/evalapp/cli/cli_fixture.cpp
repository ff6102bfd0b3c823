/*
 * Runs the tmx7410 command line in the test's own process and records what it puts on the bus.
 * SetUpTestSuite registers the COM port library once, into a scratch registry that
 * VELA_COM_REGISTRY points the tool at. SetUp clears the TMX7410_* variables and builds the
 * default machine. machine() starts a VCD trace only when some port carries a board. wire()
 * decodes that trace, and reads_on and writes_on pick whole register transfers out of the decoded
 * events.
 */
#include "cli_fixture.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/tool.h"
#include "i2c_trace.h"
#include "virtual_machine.h"

namespace evalapp::test {

namespace {

// The regsvr tool and the library are looked for beside the test executable, found through the
// Linux /proc link.
std::string binary_folder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

// Turns "0x5C" into 92; any other event, such as "ack", gives -1, so it never equals a real byte.
int byte_of(const std::string& event) { return event.starts_with("0x") ? std::stoi(event.substr(2), nullptr, 16) : -1; }

}  // namespace

void CliTest::SetUpTestSuite() {
    const std::string registry = vela::test::scratch_path("cli-registry");
    // Starts each suite with an empty registry, so no entry from an earlier run is seen.
    std::filesystem::remove(registry);
    setenv("VELA_COM_REGISTRY", registry.c_str(), 1);
    const std::string command = binary_folder() + "/regsvr " + binary_folder() + "/libVelaComPort01.so >/dev/null";
    const int status = std::system(command.c_str());
    // std::system returns a wait status; WIFEXITED rejects a regsvr killed by a signal.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
}

void CliTest::SetUp() {
    // Keeps settings from the shell that runs the tests from changing which port or address the
    // tool uses.
    for (const char* variable : {"TMX7410_PORT", "TMX7410_INVERTED", "TMX7410_SMBUS", "TMX7410_BASE", "TMX7410_ADDRESS"})
        unsetenv(variable);
    machine();
}

void CliTest::TearDown() {
    if (world_) world_->stop_trace();
}

sim::World& CliTest::machine(std::string_view topology) {
    world_ = &vela::test::use_virtual_machine(topology);
    // Numbers the trace files across every test in the process (cli-trace-1.vcd, cli-trace-2.vcd,
    // ...), so a rebuilt machine never writes into an old trace.
    static int traces = 0;
    trace_ = vela::test::scratch_path("cli-trace-" + std::to_string(++traces) + ".vcd");
    bool has_board = false;
    for (std::size_t i = 0; i < world_->port_count(); ++i) has_board = has_board || world_->port(i).board();
    if (has_board) world_->start_trace(trace_);
    else trace_.clear();
    return *world_;
}

Outcome CliTest::tmx(const std::vector<std::string>& words) {
    std::ostringstream out, err;
    const int code = cli::run(words, out, err);
    return {code, out.str(), err.str()};
}

// The trace is flushed at every stop condition, so the file holds every whole transfer.
std::vector<std::string> CliTest::wire() {
    if (trace_.empty()) return {};
    // Reads the whole file each time, so events pile up across runs; tests keep the earlier size
    // and drop that prefix.
    return vela::test::decode_i2c(vela::test::read_vcd_lines(trace_));
}

std::vector<WireRead> reads_on(const std::vector<std::string>& events) {
    std::vector<WireRead> reads;
    for (const auto& t : vela::test::split_transfers(events)) {
        // start, A, ack, R, ack, repeated start, A+1, ack, D, nack, stop
        if (t.size() == 11 && t[2] == "ack" && t[4] == "ack" && t[5] == "repeated start" &&
            byte_of(t[6]) == byte_of(t[1]) + 1 && t[7] == "ack" && t[9] == "nack" && t[10] == "stop")
            reads.push_back({byte_of(t[1]), byte_of(t[3]), byte_of(t[8])});
    }
    return reads;
}

std::vector<WireWrite> writes_on(const std::vector<std::string>& events) {
    std::vector<WireWrite> writes;
    for (const auto& t : vela::test::split_transfers(events)) {
        // start, A, ack, R, ack, D, ack, stop
        if (t.size() == 8 && t[2] == "ack" && t[4] == "ack" && t[6] == "ack" && t[7] == "stop" && byte_of(t[1]) % 2 == 0)
            writes.push_back({byte_of(t[1]), byte_of(t[3]), byte_of(t[5])});
    }
    return writes;
}

std::string contents_of(const std::string& path) {
    // A file that cannot be opened yields an empty string.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each '\n', so a final newline adds no empty last line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace evalapp::test
