/*
 * Tests the help macro language. parse_macros splits a macro string into names and argument lists,
 * and HELP_COMMAND runs such a string against the guide's main window. Each row first opens the
 * contents, so every run starts at the top of one main window. The row then checks the anchor the
 * window ends on and, when given, the status line. The last test shows CloseWindow and Exit acting
 * on windows other than the one whose file argument carried the command.
 */
#include <QScrollBar>
#include <QTextBrowser>

#include "help_macros.h"
#include "help_test_support.h"
#include "help_windows.h"
#include "vela/help.h"

namespace vela::help::test {
namespace {

TEST(HelpMacros, ParseNamesAndArgumentsOutsideQuotes) {
    // Macros are separated by ';' or ':' outside quotes. Arguments may be quoted with `...' or
    // "...", and a separator inside quotes stays in the argument, as in "b;c.hlp".
    const auto macros = parse_macros(R"(JumpContext(`c:\help\a.hlp', 20); JI("b;c.hlp", "id:1") : Back())");
    ASSERT_EQ(macros.size(), 3u);
    EXPECT_EQ(macros[0].name, "JumpContext");
    EXPECT_EQ(macros[0].arguments, QStringList({R"(c:\help\a.hlp)", "20"}));
    EXPECT_EQ(macros[1].name, "JI");
    EXPECT_EQ(macros[1].arguments, QStringList({"b;c.hlp", "id:1"}));
    EXPECT_EQ(macros[2].name, "Back");
    EXPECT_TRUE(macros[2].arguments.isEmpty());
    // Input holding only spaces and separators parses to no macros at all.
    EXPECT_TRUE(parse_macros("  ;  ").empty());
}

using HelpCommandTest = HelpTest;

TEST_F(HelpCommandTest, MacrosMoveTheWindowTheFileArgumentNames) {
    struct Row {
        const char* macros;
        int32_t result;
        const char* anchor;
        const char* status_part;
    };
    // Names match without regard to case and have short forms such as jc and JI. Back and Contents
    // leave no current anchor. An unknown macro makes the call return 0 and stops the run: the
    // jump before it stays, and the later JC never runs.
    const Row rows[] = {
        {"JumpContext(`guide.hlp', 2)", 1, "context-2", ""},
        {"jc(`guide.hlp', 2); JI(\"guide.hlp\", \"intro\")", 1, "intro", ""},
        {"JI(`guide.hlp', `intro'); Back()", 1, "", ""},
        {"JC(`guide.hlp', 2):Contents()", 1, "", ""},
        {"JC(`guide.hlp', 2); Bogus(1); JC(`guide.hlp', 1)", 0, "context-2", "Unknown help macro: Bogus"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.macros);
        ASSERT_EQ(win_help(help_file(), HELP_CONTENTS, 0), 1);
        EXPECT_EQ(win_help_text(help_file(), HELP_COMMAND, row.macros), row.result);
        HelpWindow* window = window_named({});
        ASSERT_TRUE(window);
        EXPECT_EQ(window->current_anchor(), row.anchor);
        if (*row.status_part) {
            EXPECT_EQ(window->status(), row.status_part);
        }
    }
}

TEST_F(HelpCommandTest, CloseWindowClosesTheNamedWindowAndExitClosesThemAll) {
    ASSERT_EQ(win_help(help_file(), HELP_CONTENTS, 0), 1);
    ASSERT_EQ(win_help(help_file("HlpWnd02"), HELP_CONTENTS, 0), 1);
    ASSERT_EQ(win_help(help_file("HlpWnd03"), HELP_CONTENTS, 0), 1);
    // CloseWindow closes the window named in its own argument, not the one named in the file
    // argument. `main' refers to the main window.
    EXPECT_EQ(win_help_text(help_file("HlpWnd02"), HELP_COMMAND, "CloseWindow(`main')"), 1);
    EXPECT_EQ(find_window(document(), {}), nullptr);
    EXPECT_EQ(win_help_text(help_file("HlpWnd02"), HELP_COMMAND, "CW(`HlpWnd03')"), 1);
    EXPECT_EQ(find_window(document(), "HlpWnd03"), nullptr);
    // Only HlpWnd02, which sent the commands, is left open, and Exit then closes it as well.
    EXPECT_EQ(open_window_count(), 1);
    EXPECT_EQ(win_help_text(help_file("HlpWnd02"), HELP_COMMAND, "Exit()"), 1);
    EXPECT_EQ(open_window_count(), 0);
}

}  // namespace
}  // namespace vela::help::test
