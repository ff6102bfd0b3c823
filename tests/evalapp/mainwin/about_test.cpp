/*
 * Tests the About box that the title page's About button opens. open_about clicks the button,
 * takes the box from the main form and waits until it is shown. The first case checks the texts,
 * the fixed size, the centring and that the box is not modal. The second opens the box once for
 * each way of closing it and checks that the box is deleted and the form forgets it.
 */
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "main_form_fixture.h"
#include "mainwin/frm_about.h"
#include "mainwin/title_page.h"

namespace evalapp::test {
namespace {

class AboutTest : public MainFormTest {
protected:
    mainwin::frmAbout* open_about() {
        QTest::mouseClick(&form().title_page().about_button(), Qt::LeftButton);
        mainwin::frmAbout* box = form().about_box();
        // A missing box is returned as null for the caller's assertion. The wait runs only when a
        // box exists.
        if (box && !QTest::qWaitForWindowExposed(box)) ADD_FAILURE() << "about box not shown";
        return box;
    }
};

TEST_F(AboutTest, AboutShowsTitleVersionAndDescriptionWithoutBlockingTheMainWindow) {
    show_form();
    mainwin::frmAbout* box = open_about();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_EQ(box->windowTitle(), "About TMX7410 Evaluation Software");
    EXPECT_EQ(box->title_label().text(), "TMX7410 Evaluation Software");
    EXPECT_TRUE(box->title_label().font().bold());
    EXPECT_EQ(box->version_label().text(), "Version 2.10.0");
    EXPECT_EQ(box->description_label().text(),
              "This software allows the user to read and write to an TMX7410 connected to the PIIX4 SMBus or "
              "alternatively, an TMX7410 Evaluation Board connected to either a parallel printer port or a PIIX4 "
              "SMBus ");
    EXPECT_EQ(box->ok_button().text(), "OK");
    EXPECT_EQ(box->size(), QSize(340, 226));  // 5100 x 3390 twips
    EXPECT_EQ(box->minimumSize(), box->maximumSize());
    EXPECT_FALSE(box->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    // The box's centre must lie within 2 pixels (Manhattan distance) of the main window's centre.
    EXPECT_LE((box->frameGeometry().center() - form().frameGeometry().center()).manhattanLength(), 2);
    EXPECT_TRUE(form().isEnabled());
    EXPECT_FALSE(QApplication::activeModalWidget());

    // A second click must return the same pointer, not create a new box.
    EXPECT_EQ(open_about(), box) << "a second click brings the open box forward";
}

TEST_F(AboutTest, OkEnterAndEscapeCloseTheBox) {
    show_form();
    struct Row {
        const char* way;
        std::function<void(mainwin::frmAbout&)> press;
    };
    const Row rows[] = {
        {"OK", [](mainwin::frmAbout& b) { QTest::mouseClick(&b.ok_button(), Qt::LeftButton); }},
        {"Return", [](mainwin::frmAbout& b) { QTest::keyClick(&b, Qt::Key_Return); }},
        {"Enter", [](mainwin::frmAbout& b) { QTest::keyClick(&b, Qt::Key_Enter); }},
        {"Escape", [](mainwin::frmAbout& b) { QTest::keyClick(&b, Qt::Key_Escape); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.way);
        // A QPointer turns null when its widget is deleted, which is how the deletion is seen.
        QPointer<mainwin::frmAbout> box = open_about();
        ASSERT_TRUE(box);
        // The box must be the active window, or the key clicks would go elsewhere.
        box->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box));
        row.press(*box);
        // Deletions queued by deleteLater run only when DeferredDelete events are processed, so
        // this forces them before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(box.isNull()) << "the box is unloaded";
        EXPECT_EQ(form().about_box(), nullptr);
        EXPECT_TRUE(form().isVisible());
    }
}

}  // namespace
}  // namespace evalapp::test
