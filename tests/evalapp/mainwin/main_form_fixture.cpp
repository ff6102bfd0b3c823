/*
 * Builds and tears down the main window shared by the main-window tests. SetUp creates the form on
 * the base fixture's library and hands it the board chip on the parallel port. TearDown quits
 * help, destroys the form, closes any visible window named help_file_not_found, and flushes
 * deferred deletions before the base teardown runs. The helpers show the form, click tabs and find
 * help windows of the HTML document beside the executable.
 */
#include "main_form_fixture.h"

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "help_windows.h"
#include "chip/chip.h"
#include "vela/help.h"

namespace evalapp::test {

void MainFormTest::SetUp() {
    // The base SetUp runs first because library() and the board chip come from it.
    ProgramTest::SetUp();
    form_ = std::make_unique<mainwin::MainForm>(library());
    form_->use_chip(board_chip_on_parallel_port());
}

void MainFormTest::TearDown() {
    // Help is quit before the form is destroyed, so no help window outlives the test.
    WinHelpA(0, nullptr, HELP_QUIT, 0);
    form_.reset();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->objectName() == QLatin1String("help_file_not_found")) window->close();
    // Objects scheduled for deleteLater are destroyed here, before the base teardown and the next
    // test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ProgramTest::TearDown();
}

void MainFormTest::show_form() {
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
}

void MainFormTest::switch_to_tab(int tab) {
    QTabWidget& tabs = form_->tabs();
    // The tab is clicked at its centre rather than set by index, so the change goes through the
    // tab bar the way a user's click would.
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, Qt::NoModifier, tabs.tabBar()->tabRect(tab).center());
    ASSERT_EQ(tabs.currentIndex(), tab);
}

vela::help::HelpWindow* MainFormTest::help_window(const QString& window_name) {
    // An empty window_name selects the document's main window.
    return vela::help::find_window(help_document(), window_name);
}

QString MainFormTest::help_document() { return QCoreApplication::applicationDirPath() + "/TMX3120.html"; }

}  // namespace evalapp::test
