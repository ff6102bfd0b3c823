// The wizard's pages: what the load sets up for the running system, how the buttons follow
// the pages, the search page while it searches, and the paths that lead nowhere.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalSpy>

#include "chip/chip.h"
#include "mainwin/main_form.h"
#include "wizard_test.h"

namespace evalapp::test {
namespace {

// Compared exactly with colour_of, which reads a label's WindowText palette colour. In the system
// cases, green goes with a medium that is offered and dark red with one that is refused.
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kDarkRed(0xC0, 0x00, 0x00);

class WizardPagesTest : public WizardTest {};

// The texts of all four pages are set at load, even though only the welcome page is in sight. The
// parallel port starts ticked, and loading shows no message box.
TEST_F(WizardPagesTest, LoadSetsTheTexts) {
    open_wizard();
    EXPECT_EQ(wizard().windowTitle(), "TMX7410 Search Wizard");
    EXPECT_EQ(text_of("WelcomeLBL"),
              "This TMX7410 Search Wizard will find any TMX7410s that can be controlled by this software");
    EXPECT_EQ(text_of("WelcomeInstructionsLBL"), "Click 'Next' to start.");
    EXPECT_EQ(text_of("PPSearchDescLBL"), "Remember to connect the TMX7410 evaluation board to the printer port");
    EXPECT_EQ(colour_of("PPSearchDescLBL"), kGreen);
    EXPECT_EQ(text_of("SearchMediumInstLBL"), "Click 'Next' to search for the TMX7410.");
    EXPECT_EQ(text_of("SearchingDetailsLBL"), "Please wait while searching for available TMX7410s.");
    EXPECT_EQ(text_of("SearchResultsLBL"), "Please select one of the TMX7410s found above.");
    EXPECT_EQ(text_of("SearchInsLBL"), "Click 'Next' to Continue");
    EXPECT_EQ(page_in_sight(), 1);
    EXPECT_EQ(buttons(), kWelcomeButtons);
    EXPECT_TRUE(control<QCheckBox>("PPCheck").isChecked());
    EXPECT_TRUE(message_boxes().isEmpty());
}

// The host SMBus is offered on the 9x builds only; Windows 95 also refuses USB.
struct SystemCase {
    // The system the virtual machine is started under, passed to machine(); PrintTo shows it as
    // VELA_OS in gtest's output.
    const char* os;
    bool smbus_offered;
    bool windows_95;
};
// Gives each parameterised case a readable name in failure output, instead of the raw bytes gtest
// would print.
void PrintTo(const SystemCase& c, std::ostream* out) { *out << "VELA_OS=" << c.os; }

class SystemBuildTest : public WizardTest, public testing::WithParamInterface<SystemCase> {};

TEST_P(SystemBuildTest, LoadOffersTheMediaOfTheSystem) {
    const SystemCase& system = GetParam();
    // The same default topology every time, so only the system changes from case to case.
    machine(sim::kDefaultTopology, system.os);
    open_wizard();
    const QCheckBox& smbus = control<QCheckBox>("SMBusCheck");
    const QLineEdit& base = control<QLineEdit>("SMBusBaseAddressTXT");
    EXPECT_FALSE(smbus.isChecked());
    EXPECT_EQ(smbus.isEnabled(), system.smbus_offered);
    EXPECT_EQ(base.isEnabled(), system.smbus_offered);
    if (system.smbus_offered) {
        EXPECT_EQ(text_of("SMBusSearchDescLBL"),
                  "The Southbridge or ICH of Intel chipsets. For unsupported Intel "
                  "chipsets, enter SMBBA here (Hex).");
        EXPECT_EQ(colour_of("SMBusSearchDescLBL"), kGreen);
        // The offered SMBus shows the base address B00, and a refused one shows 000.
        EXPECT_EQ(base.text(), "B00");
    } else {
        EXPECT_EQ(text_of("SMBusSearchDescLBL"),
                  "Sorry, SMBus communication is only supported on Windows 95,98 and ME.");
        EXPECT_EQ(colour_of("SMBusSearchDescLBL"), kDarkRed);
        EXPECT_EQ(base.text(), "000");
    }
    // Reading the base address is what creates the library's root object at load.
    EXPECT_EQ(wizard().library().has_root(), system.smbus_offered);

    const QCheckBox& usb = control<QCheckBox>("USBCheck");
    EXPECT_FALSE(usb.isChecked());
    EXPECT_FALSE(usb.isEnabled());
    // USB is hidden and disabled on every system; only its label's text depends on Windows 95.
    EXPECT_TRUE(usb.isHidden());
    EXPECT_TRUE(control<QLabel>("USBSearchDescLBL").isHidden());
    EXPECT_EQ(text_of("USBSearchDescLBL"),
              system.windows_95 ? "Sorry, USB communication is not supported on Windows 95." : "");
    if (system.windows_95) {
        EXPECT_EQ(colour_of("USBSearchDescLBL"), kDarkRed);
    }
    EXPECT_TRUE(message_boxes().isEmpty());
}

// 95 and 95osr2 both count as Windows 95. The three NT-line systems get neither SMBus nor a base
// address.
INSTANTIATE_TEST_SUITE_P(Systems, SystemBuildTest,
                         testing::Values(SystemCase{"95", true, true}, SystemCase{"95osr2", true, true},
                                         SystemCase{"98", true, false}, SystemCase{"98se", true, false},
                                         SystemCase{"me", true, false}, SystemCase{"nt4", false, false},
                                         SystemCase{"2000", false, false}, SystemCase{"xp", false, false}));

TEST_F(WizardPagesTest, ButtonsFollowThePages) {
    open_wizard();
    click("NextCMD");
    EXPECT_EQ(page_in_sight(), 2);
    EXPECT_EQ(buttons(), kMediaButtons);
    click("BackCMD");
    EXPECT_EQ(page_in_sight(), 1);
    EXPECT_EQ(buttons(), kWelcomeButtons);
    // search_with starts from the welcome page, which the Back above returned to.
    search_with(true, false);
    EXPECT_EQ(buttons(), kFoundButtons);
    // Back from the results goes to the media page, not the searching page, and empties the
    // results list.
    click("BackCMD");
    EXPECT_EQ(page_in_sight(), 2);
    EXPECT_EQ(buttons(), kMediaButtons);
    EXPECT_TRUE(entries().isEmpty());
}

// What the wizard shows each time the search advances the bar.
struct SearchMoment {
    // value and maximum come from the progress bar, page from page_in_sight, and buttons are Back,
    // Next, Finish, Cancel enabled. hourglass is whether the wizard's cursor is the wait cursor.
    int value;
    int maximum;
    int page;
    std::array<bool, 4> buttons;
    bool hourglass;
};

// values lists every non-zero value the bar takes, in order. maximum is the bar's maximum at each
// of those steps.
struct ProgressCase {
    const char* topology;
    bool parallel_port, smbus;
    int maximum;
    std::vector<int> values;
};
void PrintTo(const ProgressCase& c, std::ostream* out) { *out << '"' << c.topology << '"'; }

class SearchProgressTest : public WizardTest, public testing::WithParamInterface<ProgressCase> {};

TEST_P(SearchProgressTest, BarAdvancesWhileEverythingWaits) {
    const ProgressCase& search = GetParam();
    machine(search.topology);
    open_wizard();
    QProgressBar& bar = control<QProgressBar>("SearchProgress");
    std::vector<SearchMoment> moments;
    // The wizard is the connection's context, so the lambda is dropped with the wizard. The search
    // runs inside search_with's click, so each snapshot is taken mid-search. A zero value is
    // skipped because the bar goes back to 0 when the search ends.
    QObject::connect(&bar, &QProgressBar::valueChanged, &wizard(), [&](int value) {
        if (value > 0)
            moments.push_back(
                {value, bar.maximum(), page_in_sight(), buttons(), wizard().cursor().shape() == Qt::WaitCursor});
    });
    search_with(search.parallel_port, search.smbus);

    // Checked first, so the loop below never indexes past the end of either vector.
    ASSERT_EQ(moments.size(), search.values.size());
    for (std::size_t i = 0; i < moments.size(); ++i) {
        EXPECT_EQ(moments[i].value, search.values[i]) << "step " << i;
        EXPECT_EQ(moments[i].maximum, search.maximum);
        EXPECT_EQ(moments[i].page, 3);
        EXPECT_EQ(moments[i].buttons, kSearchingButtons);
        EXPECT_TRUE(moments[i].hourglass);
    }
    // Once the results show, the bar is back at 0 and the wait cursor is gone.
    EXPECT_EQ(bar.value(), 0);
    EXPECT_NE(wizard().cursor().shape(), Qt::WaitCursor);
}

// In these cases each ticked medium adds 33 to the maximum: both media give 66, either medium
// alone gives 33. The parallel-port steps go up by 8 and stop at 33, as in 8, 16, 24, 32, 33. The
// SMBus search then adds 33, so 16 becomes 49.
INSTANTIATE_TEST_SUITE_P(
    Searches, SearchProgressTest,
    testing::Values(
        ProgressCase{"port 0x378 board chip; port 0x278; host 0xB00 chip", true, true, 66, {8, 16, 49}},
        ProgressCase{"port 0x378; host 0xB00 chip", false, true, 33, {33}},
        ProgressCase{
            "port 0x100; port 0x200; port 0x300; port 0x400; port 0x500", true, false, 33, {8, 16, 24, 32, 33}}));

// On the default machine, a search with both media moves the bar three times, so three close
// attempts are expected. The search must still finish with its two entries.
TEST_F(WizardPagesTest, ClosingWhileSearchingIsRefused) {
    open_wizard();
    QSignalSpy ended(&wizard(), &search::InitForm::program_ended);
    std::vector<bool> closed;
    QObject::connect(&control<QProgressBar>("SearchProgress"), &QProgressBar::valueChanged, &wizard(), [&](int value) {
        // close() returns whether the wizard accepted the close, so every element here should be
        // false.
        if (value > 0) closed.push_back(wizard().close());
    });
    search_with(true, true);
    EXPECT_EQ(closed, std::vector<bool>(3, false));
    EXPECT_TRUE(wizard().isVisible());
    EXPECT_EQ(entries().size(), 2);
    EXPECT_EQ(ended.count(), 0);
}

TEST_F(WizardPagesTest, NothingFoundLeavesOnlyBackAndCancel) {
    // The board at 0x278 and the host have no chip, and 0x378 has nothing at all, so no medium
    // finds anything.
    machine("port 0x378; port 0x278 board; host 0xB00");
    open_wizard();
    search_with(true, true);
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(text_of("SearchResultsLBL"), "Sorry, no TMX7410s were found. Please check all connections and try again");
    EXPECT_EQ(text_of("SearchInsLBL"), "Click Back to continue...");
    // Only Back and Cancel are enabled, since there is nothing to Finish with.
    EXPECT_EQ(buttons(), kNothingFoundButtons);

    click("BackCMD");
    EXPECT_EQ(page_in_sight(), 2);
    EXPECT_EQ(buttons(), kMediaButtons);
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(WizardPagesTest, SearchAfterBackStartsEmpty) {
    open_wizard();
    search_with(true, false);
    ASSERT_EQ(entries().size(), 1);
    click("BackCMD");
    // Back clears the parallel-port results, so the second search below lists its one chip once
    // and not twice.
    EXPECT_TRUE(wizard().search().pp_results().empty());
    click("NextCMD");
    ASSERT_EQ(page_in_sight(), 4);
    ASSERT_EQ(entries().size(), 1);
    // The entry ends with the port address in hex followed by h, then fifty spaces, then the
    // port's name.
    EXPECT_TRUE(entries().front().endsWith("378h" + QString(50, ' ') + "Printer 1"));
}

TEST_F(WizardPagesTest, NoMediumTickedShowsAMessageAndStays) {
    open_wizard();
    click("NextCMD");
    tick("PPCheck", false);
    click("NextCMD");
    const auto boxes = message_boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.front()->text(), "Please select a search medium");
    EXPECT_EQ(boxes.front()->windowTitle(), "A problem was detected");
    EXPECT_EQ(boxes.front()->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(boxes.front()->standardButtons(), QMessageBox::Ok);
    EXPECT_EQ(page_in_sight(), 2);
    EXPECT_EQ(buttons(), kMediaButtons);
    // The main window is created only by a search, so none exists while the wizard stays on the
    // media page.
    EXPECT_EQ(wizard().main_form(), nullptr);
}

// The user deselects the only entry with Ctrl and a click: Finish has nothing to hand over.
TEST_F(WizardPagesTest, FinishWithoutASelectedEntryWaits) {
    open_wizard();
    search_with(true, false);
    select_entry(0, Qt::ControlModifier);
    ASSERT_EQ(selected_row(), -1);
    click("FinishCMD");
    EXPECT_TRUE(wizard().isVisible());
    EXPECT_FALSE(wizard().search().search_finished());
    // The main window the search created is there, but it has no chip. fatal_errors, from the base
    // fixture, shows that this Finish was not treated as an error.
    EXPECT_EQ(wizard().main_form()->chip(), nullptr);
    EXPECT_TRUE(fatal_errors.isEmpty());

    // Once the entry is selected again, Finish hands over the chip and closes the wizard.
    select_entry(0);
    click("FinishCMD");
    EXPECT_FALSE(wizard().isVisible());
    EXPECT_EQ(handed_chip().link().medium, chip::Medium::printer_port);
}

}  // namespace
}  // namespace evalapp::test
