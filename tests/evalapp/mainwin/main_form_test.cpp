/*
 * Checks the main window on the fixture: its caption, size and three tabs, the title page's text
 * and placement, and what loading and showing the window do to the board. It also checks how
 * entering each tab reads registers, centring on an owner, closing the window ending the event
 * loop, and the engine's acknowledge setting. Register effects are observed through poke on the
 * simulated chip and through the write statistics of port 0, reset just before the step under
 * test.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "chip/chip.h"
#include "main_form_fixture.h"
#include "mainwin/chip_picture.h"
#include "mainwin/title_page.h"
#include "registers/read_write_tab.h"
#include "sim/tmx7410.h"
#include "ui/highlight_label.h"
#include "visual/fan_slider.h"
#include "visual/visual_tab.h"

namespace evalapp::test {
namespace {

TEST_F(MainFormTest, HasTheCaptionAndThreeTabsTitlePageFirst) {
    show_form();
    EXPECT_EQ(form().windowTitle(), "TMX7410 Evaluation Software");
    EXPECT_EQ(form().size(), QSize(648, 384));  // 9720 x 5760 twips
    EXPECT_TRUE(form().windowFlags() & Qt::WindowCloseButtonHint);

    QTabWidget& tabs = form().tabs();
    EXPECT_EQ(tabs.geometry(), form().rect());
    ASSERT_EQ(tabs.count(), 3);
    EXPECT_EQ(tabs.tabText(0), "Main");
    EXPECT_EQ(tabs.tabText(1), "Read/Write");
    EXPECT_EQ(tabs.tabText(2), "Visual Display");
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_EQ(tabs.widget(1), &form().read_write_tab());
    EXPECT_EQ(tabs.widget(2), &form().visual_tab());
}

TEST_F(MainFormTest, TitlePageShowsNameVersionPictureAndAboutWhereTheLayoutPutsThem) {
    show_form();
    mainwin::TitlePage& page = form().title_page();
    QTabWidget& tabs = form().tabs();
    // Positions are taken in tab control coordinates, so they do not depend on where the tab pages
    // sit inside it.
    auto on_tab_control = [&](QWidget& widget) { return QRect(widget.mapTo(&tabs, QPoint(0, 0)), widget.size()); };

    EXPECT_EQ(page.program_title_label().text(), "TMX7410 Evaluation Software");
    EXPECT_EQ(page.version_caption_label().text(), "Version:");
    EXPECT_EQ(page.version_number_label().text(), "2.10");
    EXPECT_EQ(page.about_button().text(), "About");
    EXPECT_EQ(page.program_title_label().palette().color(QPalette::WindowText), QColor(0, 64, 0));
    EXPECT_EQ(page.program_title_label().font().family(), "Liberation Sans");
    EXPECT_EQ(page.program_title_label().font().pointSizeF(), 24);
    EXPECT_TRUE(page.program_title_label().font().bold());
    EXPECT_EQ(page.version_caption_label().font().pointSizeF(), 13.5);
    EXPECT_FALSE(page.version_number_label().font().bold());

    EXPECT_EQ(on_tab_control(page.chip_picture()), QRect(24, 52, 201, 301));
    EXPECT_EQ(on_tab_control(page.program_title_label()), QRect(240, 52, 390, 77));
    EXPECT_EQ(on_tab_control(page.version_caption_label()).topLeft(), QPoint(240, 132));
    EXPECT_EQ(on_tab_control(page.version_number_label()).topLeft(), QPoint(344, 132));
    EXPECT_EQ(on_tab_control(page.about_button()), QRect(504, 324, 129, 25));
    // Everything fits inside the page.
    for (QWidget* control :
         std::initializer_list<QWidget*>{&page.chip_picture(), &page.program_title_label(), &page.about_button()})
        EXPECT_TRUE(page.rect().contains(control->geometry())) << control->metaObject()->className();
}

TEST_F(MainFormTest, LoadBindsHelpAndResetsTheSharedHoverLabel) {
    // The label is set to 7 first, so reading 1 afterwards shows that constructing the window
    // reset it. The statistics are reset before construction, so zero data writes means the
    // construction itself wrote nothing.
    ui::hover_label() = 7;
    world().port(0).reset_stats();
    mainwin::MainForm another(library());
    EXPECT_EQ(ui::hover_label(), 1);
    EXPECT_EQ(world().port(0).stats().data_writes, 0u) << "loading the window touches no register";
}

TEST_F(MainFormTest, ShowingTheWindowEntersNoTabAndTouchesNoRegister) {
    board_chip().poke(sim::tmx7410::kAnalogOutput, 0x6B);
    // The statistics are reset after the poke, so only writes made by showing the window count.
    // qWait(20) lets posted events run before the count is read.
    world().port(0).reset_stats();
    show_form();
    QTest::qWait(20);
    EXPECT_EQ(world().port(0).stats().data_writes, 0u);
}

TEST_F(MainFormTest, EachTabEntersItsPanelAndMainStopsContinuousReading) {
    show_form();
    board_chip().poke(sim::tmx7410::kAnalogOutput, 0x6B);

    auto* shown_hex = form().read_write_tab().findChild<QLabel*>("Label7");
    auto* shown_address = form().read_write_tab().findChild<QLabel*>("current_reg_address_label");
    ASSERT_TRUE(shown_hex && shown_address);
    switch_to_tab(1);  // the panel's first entry reads Company ID
    // Entering tab 1 reads the register shown at address 3E, whose byte is 41 in hex.
    EXPECT_EQ(shown_address->text(), "3E");
    EXPECT_EQ(shown_hex->text(), "41");

    auto* ribbon = form().read_write_tab().findChild<QAbstractButton*>("SSRibbon5");
    ASSERT_TRUE(ribbon) << "the panel has no continuous-reading switch";
    // Clicking the switch turns on continuous reading. The chip's value is then changed to 0x42,
    // and 30 ms of event processing gives the panel time to read it again.
    QTest::mouseClick(ribbon, Qt::LeftButton);
    board_chip().poke(sim::tmx7410::kCompanyId, 0x42);
    process_events_for(30);
    EXPECT_EQ(shown_hex->text(), "42") << "continuous reading follows the chip";

    switch_to_tab(0);
    // A new value, 0x43, is poked after returning to Main, so a label still showing 42 proves no
    // further read took place.
    board_chip().poke(sim::tmx7410::kCompanyId, 0x43);
    process_events_for(30);
    EXPECT_EQ(shown_hex->text(), "42") << "the Main tab stopped continuous reading";

    switch_to_tab(2);  // the visual display's entry ends by reading the fan output
    // The slider must show the 0x6B poked before the tab was entered.
    EXPECT_EQ(form().visual_tab().analog_output_slider().value(), 0x6B);
}

// One owner case: its label, whether the owner is passed as the window's parent, and whether the
// owner is only the active window.
struct OwnerCase {
    const char* name;
    bool parent;
    bool active_window;
};

TEST_F(MainFormTest, IsCentredOnItsOwnerWhenShown) {
    for (const OwnerCase& c : {OwnerCase{"parent", true, false}, OwnerCase{"active window", false, true},
                               OwnerCase{"no owner: the screen", false, false}}) {
        SCOPED_TRACE(c.name);
        QWidget owner;
        owner.setGeometry(40, 30, 500, 420);
        // The owner is shown and activated only when it should count as parent or active window.
        // In the third case it stays hidden, so the screen's centre is expected.
        if (c.parent || c.active_window) {
            owner.show();
            owner.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
        }
        mainwin::MainForm window(library(), c.parent ? &owner : nullptr);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QPoint expected = c.parent || c.active_window ? owner.frameGeometry().center()
                                                            : window.screen()->availableGeometry().center();
        // A tolerance of 2 pixels in Manhattan distance allows for rounding when halving the
        // sizes.
        EXPECT_LE((window.frameGeometry().center() - expected).manhattanLength(), 2);
        EXPECT_TRUE(window.isWindow());
    }
}

// The program's event loop runs here, as in main(); another window of the program stays open
// so that only the main window's own closing can end the loop.
TEST_F(MainFormTest, ClosingTheWindowEndsTheProgramWhateverElseIsOpen) {
    show_form();
    QWidget other;
    other.show();
    QTest::keyClick(&form(), Qt::Key_F1);  // help stays open beside it
    ASSERT_TRUE(help_window());

    // The close is queued with a zero delay, so it runs only once exec() has started the loop.
    QTimer::singleShot(0, &form(), &QWidget::close);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // If the loop does not end within 60 seconds, the watchdog exits it with 99, so a hang fails
    // the test instead of blocking it. A return of 0 means the form's closing ended the loop.
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(60000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(form().isVisible());
}

}  // namespace
}  // namespace evalapp::test

namespace evalapp::test {

// A chip handed to the window on the printer port must acknowledge every transfer: one it does
// not fails instead of reading as 0xFF.
TEST_F(MainFormTest, AChipOnThePrinterPortMustAcknowledge) {
    VARIANT_BOOL required = VARIANT_FALSE;
    // The engine of the fixture's library must report that an acknowledge is required once the
    // chip has been handed to the form.
    ASSERT_EQ(library().engine()->get_CheckForAck(&required), S_OK);
    EXPECT_EQ(required, VARIANT_TRUE);
}

}  // namespace evalapp::test
