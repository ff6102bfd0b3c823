/*
 * Each helper finds a control of the open wizard by its object name through control, which throws
 * when the control is missing. Buttons and boxes are driven with QTest mouse clicks, so the
 * wizard's own handlers run as they would for a user. open_wizard must come first, because every
 * helper except handed_chip dereferences wizard_. TearDown destroys the wizard before the base
 * fixture tears down. search_with chains click and tick along the welcome, media and results path.
 */
#include "wizard_test.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "mainwin/main_form.h"

namespace evalapp::test {

chip::Chip& WizardTest::handed_chip() {
    mainwin::MainForm* main = wizard_ ? wizard_->main_form() : nullptr;
    // The throw reaches gtest, which reports it as a test failure, instead of the test
    // dereferencing null.
    if (!main || !main->chip()) throw std::logic_error("no chip object was handed over");
    return *main->chip();
}

void WizardTest::TearDown() {
    // The wizard goes before the base fixture's teardown, while whatever the base fixture tears
    // down still exists.
    wizard_.reset();
    ProgramTest::TearDown();
}

search::InitForm& WizardTest::open_wizard() {
    wizard_ = std::make_unique<search::InitForm>();
    wizard_->show();
    // This is an EXPECT, so a wizard that is never exposed is reported, but the test still goes
    // on.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard_.get()));
    return *wizard_;
}

QString WizardTest::text_of(const char* label) { return control<QLabel>(label).text(); }

QColor WizardTest::colour_of(const char* label) { return control<QLabel>(label).palette().color(QPalette::WindowText); }

void WizardTest::click(const char* button) { QTest::mouseClick(&control<QPushButton>(button), Qt::LeftButton); }

void WizardTest::tick(const char* check_box, bool ticked) {
    QCheckBox& box = control<QCheckBox>(check_box);
    // Clicks only when the state differs, since a click toggles the box. The click lands inside
    // the box's left end at mid height.
    if (box.isChecked() != ticked) QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(6, box.height() / 2));
    // An ASSERT in a void helper returns only from the helper, so the caller goes on after a
    // failure.
    ASSERT_EQ(box.isChecked(), ticked) << check_box;
}

void WizardTest::search_with(bool parallel_port, bool smbus) {
    click("NextCMD");
    tick("PPCheck", parallel_port);
    tick("SMBusCheck", smbus);
    click("NextCMD");
    // The search runs inside the second Next click, so the results page is expected as soon as
    // that click returns.
    ASSERT_EQ(page_in_sight(), 4);
}

void WizardTest::select_entry(int row, Qt::KeyboardModifiers modifiers) {
    QListWidget& list = control<QListWidget>("SearchResultsLIST");
    // The item is scrolled into view first, so its visual rect lies inside the viewport when
    // clicked.
    list.scrollToItem(list.item(row));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, list.visualItemRect(list.item(row)).center());
}

QStringList WizardTest::entries() {
    QStringList texts;
    QListWidget& list = control<QListWidget>("SearchResultsLIST");
    for (int row = 0; row < list.count(); ++row) texts << list.item(row)->text();
    return texts;
}

int WizardTest::selected_row() {
    QListWidget& list = control<QListWidget>("SearchResultsLIST");
    const auto selected = list.selectedItems();
    // Returns -1 both when no entry is selected and when several are.
    return selected.size() == 1 ? list.row(selected.front()) : -1;
}

std::array<bool, 4> WizardTest::buttons() {
    return {control<QPushButton>("BackCMD").isEnabled(), control<QPushButton>("NextCMD").isEnabled(),
            control<QPushButton>("FinishCMD").isEnabled(), control<QPushButton>("CancelCMD").isEnabled()};
}

int WizardTest::page_in_sight() {
    static const char* const kPages[] = {"WelcomePanel", "SeclectComsMediumPanel", "SearchingPanel",
                                         "SearchResultsPanel"};
    int in_sight = 0;
    // Returns 0 when no page is visible, and -1 as soon as a second page is visible. For example,
    // pages 2 and 4 visible give 2 and then -1, and -1 stays -1 after that.
    for (int page = 1; page <= 4; ++page)
        if (control<QFrame>(kPages[page - 1]).isVisible()) in_sight = in_sight ? -1 : page;  // -1: several
    return in_sight;
}

QList<QMessageBox*> WizardTest::message_boxes() {
    QList<QMessageBox*> shown;
    // Counts only visible boxes that are children of the wizard.
    for (QMessageBox* box : wizard_->findChildren<QMessageBox*>())
        if (box->isVisible()) shown << box;
    return shown;
}

}  // namespace evalapp::test
