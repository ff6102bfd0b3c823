// Parallel ports at 0x8000 and above, where PCI and PCIe cards sit: found, listed with the
// address the user knows, and used by the main window, beside the host SMBus.

#include "chip/chip.h"
#include "mainwin/main_form.h"
#include "sim/board.h"
#include "sim/host_bus.h"
#include "sim/tmx7410.h"
#include "wizard_test.h"

namespace evalapp::test {
namespace {

constexpr const char* kTopology = "port 0xE800 board chip; port 0xD000 board=inverted chip; host 0xB00 chip";

struct HighPortEntry {
    int row;
    int board;  // index of the port whose chip it is; -1 for the host's
};
void PrintTo(const HighPortEntry& e, std::ostream* out) { *out << "entry " << e.row; }

class PcieCardTest : public WizardTest, public testing::WithParamInterface<HighPortEntry> {
protected:
    sim::Tmx7410& chip_of(int board) {
        return board < 0 ? *world().host_bus()->chip() : *world().port(std::size_t(board)).board()->chip();
    }
};

TEST_P(PcieCardTest, FoundListedAndUsedThroughTheHandedChip) {
    machine(kTopology);
    open_wizard();
    search_with(true, true);
    ASSERT_EQ(entries(), (QStringList{
                             "Found an TMX7410 at:2Eh, on printer port:E800h" + QString(50, ' ') + "Printer 1",
                             "Found an TMX7410 at:2Eh, on printer port:D000h" + QString(50, ' ') + "Printer 2",
                             "An TMX7410 was found at:2Eh, on the SMBus" + QString(98, ' ') + "SMBus2E"}));
    EXPECT_TRUE(fatal_errors.isEmpty()) << fatal_errors.join('\n').toStdString();

    select_entry(GetParam().row);
    click("FinishCMD");
    ASSERT_TRUE(wizard().main_form()->isVisible());

    sim::Tmx7410& chip = chip_of(GetParam().board);
    chip.poke(0x39, 0x10);  // internal high limit
    handed_chip().write(0x39, 0x4B);
    EXPECT_EQ(chip.peek(0x39), 0x4B);
    chip.poke(0x39, 0x22);
    EXPECT_EQ(handed_chip().read(0x39), 0x22);
    EXPECT_TRUE(fatal_errors.isEmpty()) << fatal_errors.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryEntry, PcieCardTest,
                         testing::Values(HighPortEntry{0, 0}, HighPortEntry{1, 1}, HighPortEntry{2, -1}));

}  // namespace
}  // namespace evalapp::test
