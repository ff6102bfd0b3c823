#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "main_form_fixture.h"
#include "mainwin/title_page.h"
#include "registers/read_write_tab.h"
#include "ui/form_pointer.h"
#include "visual/visual_tab.h"

namespace evalapp::test {
namespace {

// The window starts with its custom pointer; only the tab control's own surface (its tab bar,
// its frame, a bare page) brings back the default pointer. A move over something placed on a
// page is that thing's business, even when the move passes on to the tab control.
TEST_F(MainFormTest, TheTabControlItselfSetsTheDefaultPointer) {
    show_form();
    EXPECT_TRUE(ui::custom_pointer_shown(&form()));
    QTabWidget& tabs = form().tabs();
    mainwin::TitlePage& page = form().title_page();
    auto on_read_write = [&](const char* name) { return form().read_write_tab().findChild<QWidget*>(name); };
    auto on_visual = [&](const char* name) { return form().visual_tab().findChild<QWidget*>(name); };

    struct Move {
        const char* over;
        int tab;
        QWidget* receiver;
        QPoint at;
        bool custom_after;
    };
    const Move moves[] = {
        {"the program title", 0, &page.program_title_label(), {}, true},
        {"the About button", 0, &page.about_button(), {}, true},
        {"the tab bar", 0, tabs.tabBar(), tabs.tabBar()->tabRect(1).center(), false},
        {"the bare title page", 0, &page, QPoint(page.width() - 4, 4), false},
        {"a register label", 1, on_read_write("read_writedisplaytext(3)"), {}, true},
        {"the limits gauge", 2, on_visual("limits_gauge"), {}, true},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.over);
        ASSERT_TRUE(move.receiver);
        switch_to_tab(move.tab);
        QTest::mouseMove(tabs.tabBar(), tabs.tabBar()->tabRect(move.tab).center());
        ui::use_custom_pointer(&form());
        QTest::mouseMove(move.receiver, move.at.isNull() ? move.receiver->rect().center() : move.at);
        EXPECT_EQ(ui::custom_pointer_shown(&form()), move.custom_after);
    }
}

}  // namespace
}  // namespace evalapp::test
