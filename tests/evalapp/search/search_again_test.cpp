// "Search again..." on the Main tab: the device-search wizard over the running main window.
// Finish gives the main window a chip object for the new choice, Cancel (or Escape, or the
// frame) keeps the device in use, and the program goes on either way. The two chips have
// different revisions, so a read through the main window's chip object tells which it reached.

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "chip/chip.h"
#include "chip/link_error.h"
#include "mainwin/main_form.h"
#include "mainwin/title_page.h"
#include "visual/visual_tab.h"
#include "wizard_test.h"

namespace evalapp::test {
namespace {

constexpr char kInvertedBoard[] = "port 0x378 board=inverted chip rev=0x21; port 0x278; host 0xB00 chip rev=0x35";
// The search ends each port with the inverted polarity; the board's chip needs the other.
constexpr char kNormalBoard[] = "port 0x378 board chip rev=0x21; port 0x278; host 0xB00 chip rev=0x35";
constexpr uint8_t kBoardRevision = 0x21, kHostRevision = 0x35;

uint8_t revision_through(mainwin::MainForm& main) { return main.chip()->read(0x3F); }

bool engine_data_inverted(mainwin::MainForm& main) {
    VARIANT_BOOL inverted = VARIANT_FALSE;
    chip::check(main.library().engine()->get_DataInverted(&inverted), "DataInverted");
    return inverted != VARIANT_FALSE;
}

class SearchAgainTest : public WizardTest {
protected:
    // The program as the first wizard's Finish leaves it: on the board's chip.
    mainwin::MainForm& start_on_board_chip(const char* topology) {
        machine(topology);
        open_wizard();
        search_with(true, false);
        click("FinishCMD");
        mainwin::MainForm* main = wizard().main_form();
        EXPECT_TRUE(main && main->isVisible());
        return *main;
    }
    search::InitForm& open_search_again(mainwin::MainForm& main) {
        QTest::mouseClick(&main.title_page().search_again_button(), Qt::LeftButton);
        search::InitForm* again = main.search_again_wizard();
        EXPECT_TRUE(again && again->isVisible() && again->searching_again());
        return *again;
    }
    template <class Widget>
    static Widget& in(search::InitForm& form, const char* name) {
        return *form.findChild<Widget*>(QString::fromLatin1(name));
    }
    static void press_in(search::InitForm& form, const char* button) {
        QTest::mouseClick(&in<QPushButton>(form, button), Qt::LeftButton);
    }
    static void search_in(search::InitForm& form, bool parallel_port, bool smbus) {
        press_in(form, "NextCMD");
        in<QCheckBox>(form, "PPCheck").setChecked(parallel_port);
        in<QCheckBox>(form, "SMBusCheck").setChecked(smbus);
        press_in(form, "NextCMD");
        ASSERT_EQ(form.current_page(), 4);
    }
    static QString connection(mainwin::MainForm& main) { return main.title_page().connection_label().text(); }
    static void let_closed_windows_go() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(SearchAgainTest, FinishSwitchesToTheNewChoice) {
    mainwin::MainForm& main = start_on_board_chip(kInvertedBoard);
    QSignalSpy ended(&wizard(), &search::InitForm::program_ended);
    ASSERT_EQ(revision_through(main), kBoardRevision);
    EXPECT_EQ(connection(main), "TMX7410 at 2Eh on printer port 378h, inverted");

    search::InitForm& again = open_search_again(main);
    EXPECT_EQ(again.windowModality(), Qt::ApplicationModal);
    search_in(again, false, true);
    press_in(again, "FinishCMD");
    let_closed_windows_go();

    EXPECT_EQ(main.search_again_wizard(), nullptr);
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(ended.count(), 0);
    EXPECT_EQ(main.chip()->link().medium, chip::Medium::host_smbus);
    EXPECT_EQ(main.chip()->link().device_address, 0x2E);
    EXPECT_EQ(revision_through(main), kHostRevision);
    EXPECT_EQ(connection(main), "TMX7410 at 2Eh on the on-board SMBus at B00h");
    EXPECT_TRUE(fatal_errors.isEmpty());
}

enum class Leaving { cancel_button, escape_key, window_frame };

class KeepTheDeviceTest : public SearchAgainTest, public testing::WithParamInterface<Leaving> {};

// The search went through both polarities of both ports and the SMBus; leaving keeps the
// board's chip with its own polarity, and the plotting that was going on goes on.
TEST_P(KeepTheDeviceTest, LeavingWithoutFinishKeepsTheDeviceInUse) {
    mainwin::MainForm& main = start_on_board_chip(kNormalBoard);
    ASSERT_FALSE(engine_data_inverted(main));
    QSignalSpy ended(&wizard(), &search::InitForm::program_ended);
    visual::VisualTimer& plotting = main.visual_tab().visual_timer();
    plotting.start(1);

    search::InitForm& again = open_search_again(main);
    EXPECT_FALSE(plotting.isActive());
    search_in(again, true, true);
    ASSERT_EQ(in<QListWidget>(again, "SearchResultsLIST").count(), 2);
    switch (GetParam()) {
        case Leaving::cancel_button: press_in(again, "CancelCMD"); break;
        case Leaving::escape_key: QTest::keyClick(again.focusWidget(), Qt::Key_Escape); break;
        case Leaving::window_frame: again.close(); break;
    }
    let_closed_windows_go();

    EXPECT_EQ(main.search_again_wizard(), nullptr);
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(ended.count(), 0);
    EXPECT_TRUE(plotting.isActive());
    plotting.stop();
    EXPECT_EQ(main.chip()->link().medium, chip::Medium::printer_port);
    EXPECT_EQ(main.chip()->link().port_address, 0x378);
    EXPECT_EQ(main.chip()->link().device_address, 0x5C);
    EXPECT_FALSE(engine_data_inverted(main));
    EXPECT_EQ(revision_through(main), kBoardRevision);
    EXPECT_EQ(connection(main), "TMX7410 at 2Eh on printer port 378h, non-inverted");
    EXPECT_TRUE(fatal_errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ways, KeepTheDeviceTest,
                         testing::Values(Leaving::cancel_button, Leaving::escape_key, Leaving::window_frame));

}  // namespace
}  // namespace evalapp::test
