// Finish of the legacy wizard: with a find it prepares old parts and shows the main window;
// with none it ends the program.

#include <QPushButton>
#include <ostream>

#include "legacy_wizard_fixture.h"
#include "chip/chip.h"
#include "chip/register_map.h"

namespace evalapp::test {
namespace {

using chip::reg::kLegacyControl;

// Register 0x15 (kLegacyControl) before and after Finish, for a chip of the given revision found
// through the given option.
struct OldPartCase {
    const char* option;
    uint8_t revision;
    uint8_t register_0x15_before;
    uint8_t register_0x15_after;
};
void PrintTo(const OldPartCase& c, std::ostream* os) {
    *os << c.option << ", revision 0x" << std::hex << int(c.revision);
}

// In these cases only revisions 0x10 through 0x1F get bit 7 set, for example 0x05 becomes 0x85 and
// 0x7F becomes 0xFF. Revisions 0x20, 0x00 and 0x92 leave the register as it was.
const OldPartCase kOldPartCases[] = {
    {"Option1", 0x12, 0x05, 0x85}, {"Option1", 0x10, 0x00, 0x80}, {"Option1", 0x1F, 0x7F, 0xFF},
    {"Option1", 0x20, 0x05, 0x05}, {"Option1", 0x00, 0x05, 0x05}, {"Option1", 0x92, 0x05, 0x05},
    {"Option2", 0x12, 0x05, 0x85}, {"Option2", 0x20, 0x05, 0x05},
};

class LegacyFinish : public LegacyWizardTest, public testing::WithParamInterface<OldPartCase> {};

TEST_P(LegacyFinish, SetsBit7OfRegister0x15OnFirstRevisionChipsAndShowsTheMainWindow) {
    const OldPartCase& c = GetParam();
    // Option1 searches the printer-port board's chip and Option2 the host SMBus chip.
    const bool on_smbus = std::string_view(c.option) == "Option2";
    sim::Tmx7410& chip = on_smbus ? host_chip() : board_chip();
    chip.set_revision(c.revision);
    chip.poke(kLegacyControl, c.register_0x15_before);
    // The Yes is used only by the SMBus question, since the printer-port search asks nothing.
    answers = {QMessageBox::Yes};
    open_wizard();
    search_on(c.option);
    ASSERT_EQ(wizard().search().legacy_found(), 1);

    // On step 3 the right-hand button is Finish.
    click("Command2");
    EXPECT_EQ(chip.peek(kLegacyControl), c.register_0x15_after);
    EXPECT_TRUE(main_window().isVisible());
    EXPECT_FALSE(wizard_open());
    EXPECT_EQ(program_ends, 0);
    ASSERT_NE(main_window().chip(), nullptr);
    EXPECT_EQ(main_window().chip()->link().medium, on_smbus ? chip::Medium::host_smbus : chip::Medium::printer_port);
    EXPECT_EQ(main_window().chip()->link().device_address, on_smbus ? 0x2E : 0x5C);
    // The main window's chip reads through the link the wizard handed over.
    EXPECT_EQ(main_window().chip()->read(0x3E), 0x41);
    EXPECT_TRUE(fatal_errors.isEmpty()) << fatal_errors.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Revisions, LegacyFinish, testing::ValuesIn(kOldPartCases));

// The board at 278h has no chip and the host has none, so nothing is found.
TEST_F(LegacyWizardTest, FinishWithNothingFoundEndsTheProgram) {
    machine("port 0x378; port 0x278 board; host 0xB00");
    open_wizard();
    search_on("Option1");
    ASSERT_EQ(text_of("Label4"), "The TMX7410 was not found on the Printer Port");

    // The end handler only counts calls, so the wizard stays open on step 3 and no main window is
    // shown.
    click("Command2");
    EXPECT_EQ(program_ends, 1);
    EXPECT_FALSE(main_window().isVisible());
    EXPECT_EQ(main_window().chip(), nullptr);
    ASSERT_TRUE(wizard_open());
    EXPECT_EQ(wizard().legacy_step(), 3);
}

}  // namespace
}  // namespace evalapp::test
