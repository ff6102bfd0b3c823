// The program driven by the keyboard alone (tests/evalapp/support/program_driver.cpp, goal
// "keyboard"): through the wizard to the board's chip, 5A written into Interrupt Mask (43h) on
// the Read/Write tab, then "Search again..." to the chip on the host SMBus. The write is on the
// board's wire; the reads after the switch are not, and show the host chip's own value.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "i2c_trace.h"
#include "running_program.h"

namespace evalapp::test {
namespace {

TEST(KeyboardRun, WritesOnTheBoardThenSwitchesToTheHostChip) {
    const std::string trace = scratch_file("keyboard-run.vcd");
    RunningProgram program("keyboard", {{"VELA_TRACE", trace.c_str()}});
    ASSERT_TRUE(program.wait_for_note("done", std::chrono::seconds(120))) << program.notes() << program.errors();
    const std::string notes = program.notes();
    for (const char* line : {
             "wizard: focus on NextCMD\n",
             "searched: focus on FinishCMD\n",
             "main: TMX7410 at 2Eh on printer port 378h, non-inverted\n",
             "written: 5A at 43\n",
             "search again: focus on NextCMD\n",
             "searched again: focus on FinishCMD\n",
             "switched: TMX7410 at 2Eh on the on-board SMBus at B00h\n",
             "read: 0 at 43\n",  // the host chip's Interrupt Mask as it starts
         })
        EXPECT_NE(notes.find(line), std::string::npos) << line << "in:\n" << notes;

    const auto on_wire = vela::test::split_transfers(vela::test::decode_i2c(vela::test::read_vcd_lines(trace)));
    const std::vector<std::string> write = {"start", "0x5C", "ack", "0x43", "ack", "0x5A", "ack", "stop"};
    const auto written = std::find(on_wire.begin(), on_wire.end(), write);
    ASSERT_NE(written, on_wire.end()) << "no write of 5A to 43h on the board's lines";
    // Read back at once; nothing after it reached the board: the new link's reads went elsewhere.
    ASSERT_EQ(on_wire.end() - written, 2);
    const std::vector<std::string> read_back = {"start", "0x5C", "ack", "0x43", "ack", "repeated start",
                                                "0x5D", "ack", "0x5A", "nack", "stop"};
    EXPECT_EQ(*(written + 1), read_back);
}

}  // namespace
}  // namespace evalapp::test
