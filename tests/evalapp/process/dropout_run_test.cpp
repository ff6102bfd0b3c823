// The program monitoring and recording while the board's chip goes silent for a few seconds
// and comes back (tests/evalapp/support/program_driver.cpp, goal "dropout"): it keeps running,
// no row of the recording in the outage carries a temperature, the event list has the link
// lost and restored at the outage's edges, the file's time never goes back across the Easy
// Setup that follows, and the ticks after the outage are whole on the board's wire.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include "i2c_trace.h"
#include "running_program.h"

namespace evalapp::test {
namespace {

struct Row {
    std::string clock;  // "HH:MM:SS.ffffff" of the wall clock
    double seconds;
    std::string internal;
    std::string status;
};

std::vector<Row> recorded_rows(const std::string& csv) {
    std::vector<Row> rows;
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::stringstream in(line);
        for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
        if (cells.size() != 7) ADD_FAILURE() << "not a whole row: " << line;
        if (cells.size() != 7) continue;
        rows.push_back({cells[0].substr(11, 15), std::stod(cells[1]), cells[2], cells[6]});
    }
    return rows;
}

// A whole read of `reg` from the chip at 2Eh: its address and the register written, a repeated
// start, the byte the chip sent, the master's nack and the stop.
bool whole_read(const std::vector<std::string>& transfer, const std::string& reg) {
    const std::vector<std::string> head = {"start", "0x5C", "ack", reg, "ack", "repeated start", "0x5D", "ack"};
    return transfer.size() == head.size() + 3 && std::equal(head.begin(), head.end(), transfer.begin()) &&
           transfer[9] == "nack" && transfer[10] == "stop";
}

// "HH:MM:SS.fff..." as seconds of the day.
double of_day(const std::string& clock) {
    return std::stoi(clock.substr(0, 2)) * 3600.0 + std::stoi(clock.substr(3, 2)) * 60.0 + std::stod(clock.substr(6));
}

// The time the driver noted for the event list's row of `kind`.
double event_time(const std::string& notes, const std::string& kind) {
    const std::string tail = " | " + kind + "\n";
    const std::size_t end = notes.find(tail);
    if (end == std::string::npos) return -1.0;
    const std::size_t start = notes.rfind("event: ", end) + 7;
    return of_day(notes.substr(start, end - start));
}

TEST(DropoutRun, TheRecordingHasAGapTheEventsTheOutageAndTheWireWholeTicksAfterIt) {
    const std::string trace = scratch_file("dropout-run.vcd");
    const std::string csv = scratch_file("dropout-run.csv");
    RunningProgram program("dropout", {{"VELA_TRACE", trace.c_str()},
                                       {"EVAL_DRIVER_RECORD", csv.c_str()},
                                       {"VELA_VIRTUAL_BOARD", "port 0x378 board chip silent=6-7.5; port 0x278"}});
    ASSERT_TRUE(program.wait_for_note("done", std::chrono::seconds(120))) << program.notes() << program.errors();
    const std::string notes = program.notes();
    ASSERT_LT(notes.find("recording"), notes.find("silent: TMX7410 at 2Eh on printer port 378h not answering since "))
        << "the program took longer than the silence's start to record: " << notes;

    const std::vector<Row> rows = recorded_rows(contents_of(csv));
    ASSERT_FALSE(rows.empty()) << notes << "\nthe file: " << contents_of(csv).substr(0, 400);
    const auto first_gap = std::find_if(rows.begin(), rows.end(), [](const Row& r) { return r.status == "no answer"; });
    ASSERT_NE(first_gap, rows.begin());
    ASSERT_NE(first_gap, rows.end()) << "no row without an answer";
    const auto after_gap = std::find_if(first_gap, rows.end(), [](const Row& r) { return r.status != "no answer"; });
    ASSERT_NE(after_gap, rows.end());
    EXPECT_EQ(std::count_if(after_gap, rows.end(), [](const Row& r) { return r.status == "no answer"; }), 0)
        << "one outage, one gap";
    for (auto r = first_gap; r != after_gap; ++r) EXPECT_TRUE(r->internal.empty()) << r->clock;
    EXPECT_GT(after_gap->seconds - (first_gap - 1)->seconds, 1.2) << "the silence lasts one and a half seconds";

    // The event list's times lie at the outage's edges, as the rows see them (a millisecond's
    // text on each side).
    const double lost = event_time(notes, "link lost"), restored = event_time(notes, "link restored");
    EXPECT_GE(lost, of_day((first_gap - 1)->clock) - 0.001);
    EXPECT_LE(lost, of_day(first_gap->clock) + 0.001);
    EXPECT_GE(restored, of_day((after_gap - 1)->clock) - 0.001);
    EXPECT_LE(restored, of_day(after_gap->clock) + 0.001);
    EXPECT_NE(notes.find(" | Easy Setup\n"), std::string::npos) << notes;

    // Easy Setup's reset is a marked row, and the time goes on counting across it.
    const auto reset = std::find_if(after_gap, rows.end(), [](const Row& r) { return r.status == "reset: Easy Setup"; });
    ASSERT_NE(reset, rows.end());
    ASSERT_NE(reset + 1, rows.end()) << "ticks after Easy Setup";
    for (std::size_t i = 1; i < rows.size(); ++i) ASSERT_GE(rows[i].seconds, rows[i - 1].seconds) << rows[i].clock;

    // On the wire, the last transfer the chip refused is followed by whole, answered ticks:
    // internal, external, the selected (internal) temperature and the interrupt status.
    const auto on_wire = vela::test::split_transfers(vela::test::decode_i2c(vela::test::read_vcd_lines(trace)));
    const auto refused = std::find_if(on_wire.rbegin(), on_wire.rend(), [](const std::vector<std::string>& t) {
        return t.size() >= 3 && t[1] == "0x5C" && t[2] == "nack";
    });
    ASSERT_NE(refused, on_wire.rend()) << "the silence left no refused address on the wire";
    std::size_t whole_ticks = 0;
    for (auto t = refused.base(); t + 4 <= on_wire.end(); t += 4) {
        const bool whole = whole_read(t[0], "0x27") && whole_read(t[1], "0x26") && whole_read(t[2], "0x27") &&
                           whole_read(t[3], "0x41");
        if (!whole) break;
        ++whole_ticks;
    }
    EXPECT_GE(whole_ticks, 10u) << "ticks after the outage";
    program.send(SIGTERM);
    EXPECT_TRUE(program.wait_for_end().has_value());
}

}  // namespace
}  // namespace evalapp::test
