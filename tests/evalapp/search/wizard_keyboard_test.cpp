// The wizard from the keyboard alone: the forward button (Next, Finish on the results page)
// has the focus and is the default on every page, Enter presses it wherever the focus is,
// Escape is Cancel, and Finish waits for a selected entry.

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "chip/chip.h"
#include "wizard_test.h"

namespace evalapp::test {
namespace {

class WizardKeyboardTest : public WizardTest {
protected:
    // The key goes where the keyboard would send it: the widget with the focus.
    void press(Qt::Key key) {
        QWidget* focused = wizard().focusWidget();
        ASSERT_TRUE(focused) << "nothing has the focus";
        QTest::keyClick(focused, key);
    }
    QString focused_name() { return wizard().focusWidget() ? wizard().focusWidget()->objectName() : QString(); }
    bool is_default(const char* button) { return control<QPushButton>(button).isDefault(); }
};

TEST_F(WizardKeyboardTest, ForwardButtonHasTheFocusAndIsTheDefaultOnEveryPage) {
    machine("port 0x378 board chip; host 0xB00 chip");
    open_wizard();
    QSignalSpy ended(&wizard(), &search::InitForm::program_ended);
    EXPECT_EQ(focused_name(), "NextCMD");
    EXPECT_TRUE(is_default("NextCMD"));
    EXPECT_FALSE(is_default("FinishCMD"));

    press(Qt::Key_Space);  // the fresh wizard's Space goes forward, never to Cancel
    ASSERT_EQ(page_in_sight(), 2);
    EXPECT_EQ(focused_name(), "NextCMD");
    EXPECT_TRUE(is_default("NextCMD"));

    press(Qt::Key_Return);
    ASSERT_EQ(page_in_sight(), 4);
    EXPECT_EQ(entries().size(), 1);
    EXPECT_EQ(focused_name(), "FinishCMD");
    EXPECT_TRUE(is_default("FinishCMD"));
    EXPECT_FALSE(is_default("NextCMD"));

    press(Qt::Key_Enter);  // the keypad's
    EXPECT_FALSE(wizard().isVisible());
    EXPECT_TRUE(wizard().search().search_finished());
    EXPECT_EQ(handed_chip().link().medium, chip::Medium::printer_port);
    EXPECT_EQ(ended.count(), 0);
}

// Enter goes to the default button from a box or the list as well; on a focused button it
// presses that button.
TEST_F(WizardKeyboardTest, EnterPressesTheDefaultFromAnyControlAndAFocusedButtonItself) {
    machine("port 0x378 board chip; host 0xB00 chip");
    open_wizard();
    press(Qt::Key_Return);
    ASSERT_EQ(page_in_sight(), 2);
    control<QCheckBox>("SMBusCheck").setFocus();
    press(Qt::Key_Space);
    ASSERT_TRUE(control<QCheckBox>("SMBusCheck").isChecked());
    press(Qt::Key_Return);
    ASSERT_EQ(page_in_sight(), 4);
    ASSERT_EQ(entries().size(), 2);
    control<QListWidget>("SearchResultsLIST").setFocus();
    press(Qt::Key_Down);
    EXPECT_EQ(selected_row(), 1);
    control<QPushButton>("BackCMD").setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(page_in_sight(), 2);
    EXPECT_EQ(focused_name(), "NextCMD");
}

TEST_F(WizardKeyboardTest, EscapeIsCancelOnEveryPageThatHasIt) {
    for (const int page : {1, 2, 4}) {
        SCOPED_TRACE(page);
        open_wizard();
        QSignalSpy ended(&wizard(), &search::InitForm::program_ended);
        if (page >= 2) press(Qt::Key_Return);
        if (page == 4) press(Qt::Key_Return);
        ASSERT_EQ(page_in_sight(), page);
        press(Qt::Key_Escape);
        EXPECT_EQ(ended.count(), 1);
        EXPECT_FALSE(wizard().isVisible());
    }
}

// With Ctrl and a click the user deselects the only entry: Finish is disabled until an entry
// is selected again, and Enter does nothing meanwhile.
TEST_F(WizardKeyboardTest, FinishIsDisabledWhileNoEntryIsSelected) {
    open_wizard();
    search_with(true, false);
    ASSERT_TRUE(control<QPushButton>("FinishCMD").isEnabled());
    select_entry(0, Qt::ControlModifier);
    ASSERT_EQ(selected_row(), -1);
    EXPECT_FALSE(control<QPushButton>("FinishCMD").isEnabled());
    QTest::keyClick(&control<QListWidget>("SearchResultsLIST"), Qt::Key_Return);
    EXPECT_TRUE(wizard().isVisible());
    EXPECT_FALSE(wizard().search().search_finished());

    select_entry(0);
    EXPECT_TRUE(control<QPushButton>("FinishCMD").isEnabled());
}

}  // namespace
}  // namespace evalapp::test
