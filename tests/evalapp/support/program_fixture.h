#pragma once
// The program against the virtual machine through the real library: the library and the OS
// information component registered in a scratch registry, a fresh machine and program state
// per test, and fatal errors caught as messages instead of ending the test binary.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>
#include <string_view>

#include "chip/chip.h"

#include "sim/board.h"
#include "sim/host_bus.h"
#include "sim/tmx7410.h"
#include "sim/world.h"
#include "ui/unsaved_question.h"

namespace evalapp::test {

class ProgramTest : public testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Rebuilds the machine; `os` is a VELA_OS name that GetVersionExA reports from now on.
    sim::World& machine(std::string_view topology = sim::kDefaultTopology, std::string_view os = "98se");
    sim::World& world() { return *world_; }
    // The TMX7410 on the first port's board, and the one on the host bus.
    sim::Tmx7410& board_chip();
    sim::Tmx7410& host_chip();

    // The library the program's objects share in this test; a new one with every machine.
    chip::Library& library() { return library_; }
    // A library whose root object is made afresh at its next use.
    void renew_library() { library_ = chip::Library(); }
    // A chip object as the device-search wizard's Finish leaves it for the default board's
    // chip on the parallel port at 0x378 (non-inverted, repeated starts), or for the host
    // bus's chip.
    std::unique_ptr<chip::Chip> board_chip_on_parallel_port();
    std::unique_ptr<chip::Chip> host_chip_on_smbus();

    // Messages the program would have ended with.
    QStringList fatal_errors;
    // Failures on the way to the chip the program would have shown, going on.
    QStringList link_failures;
    // Questions before unsaved history would go, and the answer each gets.
    QStringList unsaved_questions;
    ui::UnsavedAnswer unsaved_answer = ui::UnsavedAnswer::discard;

private:
    sim::World* world_ = nullptr;
    chip::Library library_;
};

// Lets queued events and timers run for about `ms` milliseconds.
void process_events_for(int ms);

}  // namespace evalapp::test
