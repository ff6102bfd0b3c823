// From start to Finish: what the wizard finds and lists, and what Finish sets up in the library
// and hands to the main window, checked by talking to the chip afterwards.

#include <QSignalSpy>

#include "chip/chip.h"
#include "chip/link_error.h"
#include "chip/register_map.h"
#include "mainwin/main_form.h"
#include "wizard_test.h"

namespace evalapp::test {
namespace {

// Each expected list row is the find text, a fixed run of blanks, then a tag. That is 50 blanks
// before "Printer n" and 98 before "SMBus2E", and rows are compared exactly, so the counts matter.
const QString kParallelPortEntry378 = "Found an TMX7410 at:2Eh, on printer port:378h" + QString(50, ' ') + "Printer 1";
const QString kSmbusEntry = "An TMX7410 was found at:2Eh, on the SMBus" + QString(98, ' ') + "SMBus2E";

class SearchFlowTest : public WizardTest {
protected:
    // The type starts at -1, so a value that was never written fails the comparison. The tests
    // expect 0 after a printer-port Finish and 1 after a host-SMBus Finish.
    int16_t port_type() {
        int16_t type = -1;
        chip::check(wizard().library().root().get_PortType(&type), "PortType");
        return type;
    }
    bool engine_data_inverted() {
        VARIANT_BOOL inverted = VARIANT_FALSE;
        chip::check(wizard().library().engine()->get_DataInverted(&inverted), "DataInverted");
        return inverted != VARIANT_FALSE;
    }
    // The chip answers through the object Finish handed over.
    uint8_t company_id_through_handed_chip() { return handed_chip().read(chip::reg::kCompanyId); }
    // The link of the chip object Finish handed to the main window. This is what the main window
    // will use, not just what the wizard listed.
    const chip::Link& handed_link() { return handed_chip().link(); }
};

TEST_F(SearchFlowTest, ParallelPortFindFromStartToFinish) {
    open_wizard();
    QSignalSpy ended(&wizard(), &search::InitForm::program_ended);
    // Only the printer-port medium is searched on the fixture's default machine.
    search_with(true, false);

    EXPECT_EQ(entries(), QStringList{kParallelPortEntry378});
    EXPECT_EQ(selected_row(), 0);
    EXPECT_EQ(text_of("SearchResultsLBL"), "Please select one of the TMX7410s found above.");
    EXPECT_EQ(text_of("SearchInsLBL"), "Click 'Finish' to Continue");
    EXPECT_EQ(buttons(), kFoundButtons);
    // The search itself creates the main form, but only Finish shows it.
    ASSERT_NE(wizard().main_form(), nullptr);  // loaded by the search, not shown yet
    EXPECT_FALSE(wizard().main_form()->isVisible());

    click("FinishCMD");
    EXPECT_EQ(handed_link().medium, chip::Medium::printer_port);
    // The entry lists 2Eh, but the printer-port link holds 0x5C, which is 0x2E shifted left by one
    // bit. The SMBus links below keep 0x2E.
    EXPECT_EQ(handed_link().device_address, 0x5C);
    EXPECT_EQ(handed_link().port_address, 0x378);
    EXPECT_EQ(port_type(), 0);
    EXPECT_FALSE(engine_data_inverted());
    EXPECT_TRUE(wizard().main_form()->isVisible());
    EXPECT_FALSE(wizard().isVisible());
    EXPECT_EQ(ended.count(), 0);
    // Reading the company-ID register through the handed object and getting 0x41 proves that the
    // link really reaches the chip.
    EXPECT_EQ(company_id_through_handed_chip(), 0x41);
    EXPECT_TRUE(fatal_errors.isEmpty()) << fatal_errors.join('\n').toStdString();
}

TEST_F(SearchFlowTest, SmbusFindFromStartToFinish) {
    // The port has no board, so the host SMBus holds the only chip. The host adapter must be left
    // addressing 0x2E.
    machine("port 0x378; host 0xB00 chip");
    open_wizard();
    search_with(true, true);

    EXPECT_EQ(entries(), QStringList{kSmbusEntry});
    EXPECT_EQ(selected_row(), 0);
    click("FinishCMD");

    EXPECT_EQ(handed_link().medium, chip::Medium::host_smbus);
    EXPECT_EQ(handed_link().device_address, 0x2E);
    EXPECT_EQ(port_type(), 1);
    uint8_t adapter_device = 0;
    chip::check(wizard().library().host_adapter()->get_DeviceAddress(&adapter_device), "DeviceAddress");
    EXPECT_EQ(adapter_device, 0x2E);
    EXPECT_TRUE(wizard().main_form()->isVisible());
    EXPECT_EQ(company_id_through_handed_chip(), 0x41);
}

// Two boards of opposite polarity and a chip on the host SMBus: every entry sets up its own.
struct ChosenEntry {
    int row;
    chip::Medium medium;
    uint8_t device_address;
    int32_t port_address;
    int16_t port_type;
    bool data_inverted;  // parallel-port entries only
};
void PrintTo(const ChosenEntry& e, std::ostream* out) { *out << "entry " << e.row; }

class EntryChoiceTest : public SearchFlowTest, public testing::WithParamInterface<ChosenEntry> {};

// Row 0 is preselected after the search. Choosing another row before Finish must replace every
// link field, and for row 1 the engine polarity, with that entry's own values.
TEST_P(EntryChoiceTest, FinishSetsUpTheChosenEntry) {
    const ChosenEntry& chosen = GetParam();
    machine("port 0x378 board chip; port 0x278 board=inverted chip; host 0xB00 chip");
    open_wizard();
    search_with(true, true);
    ASSERT_EQ(entries(), (QStringList{kParallelPortEntry378,
                                      "Found an TMX7410 at:2Eh, on printer port:278h" + QString(50, ' ') + "Printer 2",
                                      kSmbusEntry}));
    ASSERT_EQ(selected_row(), 0);

    select_entry(chosen.row);
    ASSERT_EQ(selected_row(), chosen.row);
    click("FinishCMD");

    EXPECT_EQ(handed_link().medium, chosen.medium);
    EXPECT_EQ(handed_link().device_address, chosen.device_address);
    EXPECT_EQ(handed_link().port_address, chosen.port_address);
    EXPECT_EQ(port_type(), chosen.port_type);
    if (chosen.medium == chip::Medium::printer_port) {
        EXPECT_EQ(engine_data_inverted(), chosen.data_inverted);
    }
    EXPECT_EQ(company_id_through_handed_chip(), 0x41);
}

// The entry chosen at the last Finish is the one selected when a later search finds it again.
TEST_P(EntryChoiceTest, ALaterSearchSelectsTheEntryChosenLast) {
    machine("port 0x378 board chip; port 0x278 board=inverted chip; host 0xB00 chip");
    open_wizard();
    search_with(true, true);
    select_entry(GetParam().row);
    click("FinishCMD");

    open_wizard();
    search_with(true, true);
    EXPECT_EQ(selected_row(), GetParam().row);
    open_wizard();
    search_with(false, true);  // only the host's chip: the one found is selected
    EXPECT_EQ(selected_row(), 0);
}

// The three rows are the normal board at 0x378, the inverted board at 0x278 (DataInverted true),
// and the host's chip (port address 0, port type 1).
INSTANTIATE_TEST_SUITE_P(TwoBoardsAndTheHost, EntryChoiceTest,
                         testing::Values(ChosenEntry{0, chip::Medium::printer_port, 0x5C, 0x378, 0, false},
                                         ChosenEntry{1, chip::Medium::printer_port, 0x5C, 0x278, 0, true},
                                         ChosenEntry{2, chip::Medium::host_smbus, 0x2E, 0, 1, false}));

// Ten ports with a board each, the last one inverted: entries past the ninth stay distinct.
struct TenBoardsEntry {
    int row;
    int32_t port_address;
    bool data_inverted;
};
void PrintTo(const TenBoardsEntry& e, std::ostream* out) { *out << "entry " << e.row; }

class TenBoardsTest : public SearchFlowTest, public testing::WithParamInterface<TenBoardsEntry> {
protected:
    static constexpr const char* kTopology =
        "port 0x100 board chip; port 0x200 board chip; port 0x300 board chip; port 0x400 board chip;"
        "port 0x500 board chip; port 0x600 board chip; port 0x700 board chip; port 0x800 board chip;"
        "port 0x900 board chip; port 0xA00 board=inverted chip";
};

TEST_P(TenBoardsTest, FinishSetsUpTheChosenPort) {
    const TenBoardsEntry& chosen = GetParam();
    machine(kTopology);
    open_wizard();
    search_with(true, false);
    const QStringList ports = {"100", "200", "300", "400", "500", "600", "700", "800", "900", "A00"};
    QStringList expected;
    // The rows use upper-case hex addresses and are numbered from 1. Row 9 therefore ends in
    // "Printer 10" and must not be taken for row 0's "Printer 1".
    for (int n = 1; n <= 10; ++n)
        expected << "Found an TMX7410 at:2Eh, on printer port:" + ports[n - 1] + "h" + QString(50, ' ') + "Printer " +
                        QString::number(n);
    ASSERT_EQ(entries(), expected);

    select_entry(chosen.row);
    click("FinishCMD");
    EXPECT_EQ(handed_link().port_address, chosen.port_address);
    EXPECT_EQ(engine_data_inverted(), chosen.data_inverted);
    EXPECT_EQ(company_id_through_handed_chip(), 0x41);
}

// Rows 8 and 9 cover the last two-digit boundary. 0x900 is non-inverted and 0xA00 is the inverted
// board, so polarity must follow the chosen port.
INSTANTIATE_TEST_SUITE_P(NinthAndTenth, TenBoardsTest,
                         testing::Values(TenBoardsEntry{8, 0x900, false}, TenBoardsEntry{9, 0xA00, true}));

}  // namespace
}  // namespace evalapp::test
