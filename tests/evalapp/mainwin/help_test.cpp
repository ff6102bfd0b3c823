/*
 * Tests the help bindings of the main window: how the help file's path is built from a program
 * folder, what loading the form stores as help owner, file and window preset, and what each help
 * call leaves open in the help viewer. Most tests run on the MainFormTest fixture: they call a
 * help function, look up the open HelpWindow by window name and document path, then check its
 * anchor, find box, status or geometry. Between steps help_quit must leave no window open, so a
 * later lookup cannot pick up an earlier window. Two tests read the HTML help document beside the
 * executable directly, and the last ones drive help from F1 and from the help-on-help and finder
 * calls.
 */
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <cstring>
#include <functional>

#include "help_window.h"
#include "help_windows.h"
#include "main_form_fixture.h"
#include "mainwin/context_ids.h"

namespace evalapp::test {
namespace {

namespace help = mainwin::ContextIDs;

// Each row pairs a program folder with the path expected for it. A trailing separator is not
// doubled, so "/opt/tools/" and "/opt/tools" give the same path, and "/" gives "/TMX3120.HLP"
// rather than two slashes. Trailing blanks in the folder name are kept as they are.
TEST(HelpFilePath, IsTheProgramFolderWithOneSeparatorBeforeTheFileName) {
    struct Row {
        const char* folder;
        const char* path;
    };
    const Row rows[] = {
        {"/opt/tools", "/opt/tools/TMX3120.HLP"},
        {"/opt/tools/", "/opt/tools/TMX3120.HLP"},
        {"/", "/TMX3120.HLP"},
        {"/opt/my tools ", "/opt/my tools /TMX3120.HLP"},   // a folder name may end in a blank
        {"/opt/my tools /", "/opt/my tools /TMX3120.HLP"},
    };
    // The folder is streamed into the failure message so that a failure names its row.
    for (const Row& row : rows) EXPECT_EQ(help::help_file_path(row.folder), row.path) << row.folder;
}

TEST_F(MainFormTest, LoadBindsTheHelpFileBesideTheProgramToTheWindow) {
    // Only the low 32 bits of the form's handle are compared, because the owner is read back
    // through a uint32_t cast.
    EXPECT_EQ(uint32_t(help::help_owner_window()), vela::help::window_handle(&form()));
    EXPECT_NE(help::help_owner_window(), 0);
    EXPECT_EQ(help::help_file(), QCoreApplication::applicationDirPath() + "/TMX3120.HLP");
    // The preset is read right after the fixture built the form, before any help call has been
    // made.
    const HELPWININFO& info = help::help_window_info();
    EXPECT_EQ(info.wStructSize, 26);
    EXPECT_EQ(info.x, 256);
    EXPECT_EQ(info.y, 256);
    EXPECT_EQ(info.dx, 512);
    EXPECT_EQ(info.dy, 512);
    EXPECT_EQ(info.wMax, 0);
    EXPECT_EQ(std::memcmp(info.rgchMember, "\0\0", 2), 0);
}

// help_contents opens a window first so that set_position has one to move. The preset takes the
// new numbers as given, while the open window is placed in a 1024 by 1024 space mapped onto the
// primary screen's available area.
TEST_F(MainFormTest, SetPositionKeepsThePresetAndMovesTheOpenHelpWindow) {
    help::help_contents();
    help::help_set_position(10, 20, 300, 400);
    const HELPWININFO& info = help::help_window_info();
    EXPECT_EQ(info.wStructSize, 26);
    EXPECT_EQ(info.x, 10);
    EXPECT_EQ(info.y, 20);
    EXPECT_EQ(info.dx, 300);
    EXPECT_EQ(info.dy, 400);
    EXPECT_EQ(info.wMax, 0);

    ASSERT_TRUE(help_window());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Example: on an available area 2048 pixels wide that starts at x 0, x 10 becomes 10 * 2048 /
    // 1024 = 20 pixels. Integer division truncates any remainder.
    EXPECT_EQ(help_window()->frameGeometry().topLeft(),
              QPoint(area.x() + 10 * area.width() / 1024, area.y() + 20 * area.height() / 1024));
    EXPECT_EQ(help_window()->size(), QSize(300 * area.width() / 1024, 400 * area.height() / 1024));
}

// Every operation against the shipped help document: the command each one gives WinHelp shows
// in where the help ends up.
TEST_F(MainFormTest, EachHelpOperationReachesItsPlaceInTheShippedDocument) {
    // A row holds the call, the window name its result must open under (empty for the main
    // window), the anchor it must show, and the text it must leave in the find box.
    struct Row {
        const char* operation;
        std::function<void()> run;
        const char* window;  // "popup" for the popup
        const char* anchor;
        const char* find_text;
    };
    const Row rows[] = {
        {"help_context main window", [] { help::help_context(help::topic_main_window); }, "", "context-10", ""},
        {"help_context device search", [] { help::help_context(help::topic_device_search); }, "", "context-20", ""},
        {"help_context read/write", [] { help::help_context(help::topic_read_write); }, "", "context-30", ""},
        {"help_context visual", [] { help::help_context(help::topic_visual_display); }, "", "context-40", ""},
        {"help_context gauge", [] { help::help_context(help::topic_limits_gauge); }, "", "context-41", ""},
        {"help_context easy setup", [] { help::help_context(help::topic_easy_setup); }, "", "context-42", ""},
        {"help_context running", [] { help::help_context(help::topic_running); }, "", "context-50", ""},
        {"help_topic_64000", [] { help::help_topic_64000(); }, "", "context-64000", ""},
        {"help_contents", [] { help::help_contents(); }, "", "", ""},
        {"help_context_window2", [] { help::help_context_window2(help::topic_easy_setup); }, "HlpWnd02", "context-42", ""},
        {"help_context_window3", [] { help::help_context_window3(help::topic_running); }, "HlpWnd03", "context-50", ""},
        {"help_context_popup", [] { help::help_context_popup(help::topic_limits_gauge); }, "popup", "context-41", ""},
        {"help_keyword", [] { help::help_keyword("  Easy Setup  "); }, "", "", "Easy Setup"},
        {"help_search", [] { help::help_search(); }, "", "", ""},
        {"help_command", [] { help::help_command("JumpId(`TMX3120.HLP', `context-30')"); }, "", "context-30", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.operation);
        row.run();
        vela::help::HelpWindow* window = nullptr;
        // A window matches only when both its name and its document match, so windows showing
        // another document are ignored. If several windows match, the last one listed wins.
        for (vela::help::HelpWindow* open : vela::help::open_windows())
            if (open->window_name() == row.window && open->document() == help_document()) window = open;
        ASSERT_TRUE(window);
        EXPECT_EQ(window->current_anchor(), row.anchor);
        EXPECT_EQ(window->find_box().text(), row.find_text);
        // After a keyword search, the browser must also have selected exactly the trimmed text, so
        // "  Easy Setup  " gives "Easy Setup". After any other jump to an anchor, the status line
        // must be empty, and its text is printed when it is not.
        if (*row.find_text) {
            EXPECT_EQ(window->browser().textCursor().selectedText(), row.find_text);
        } else if (*row.anchor) {
            EXPECT_EQ(window->status(), "") << window->status().toStdString();
        }
        // Each row must close everything it opened, or the next row could find this row's window
        // and pass on the wrong anchor.
        help::help_quit();
        EXPECT_TRUE(vela::help::open_windows().isEmpty());
    }
}

// A failed open records a failure but still returns whatever readAll gives, so the checks that
// follow fail instead of crashing.
QString shipped_help_document() {
    QFile file(QCoreApplication::applicationDirPath() + "/TMX3120.html");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << file.fileName().toStdString();
    return QString::fromUtf8(file.readAll());
}

// The text of one topic: from its anchor to the next topic's heading.
QString topic_text(const QString& document, int context) {
    // The topic runs from its name attribute to the next "<h2>" after it, or to the end of the
    // document when none follows. simplified() collapses whitespace runs, so a phrase that wraps
    // in the HTML still matches. A missing anchor gives an empty string, which callers assert
    // against.
    const qsizetype start = document.indexOf(QStringLiteral("name=\"context-%1\"").arg(context));
    if (start < 0) return {};
    const qsizetype end = document.indexOf(QStringLiteral("<h2>"), start);
    return document.mid(start, end < 0 ? -1 : end - start).simplified();
}

// Every context number the program can hand WinHelp: the three tabs' F1 topics and the rest of
// the module's topics.
TEST(HelpDocument, HasAnAnchorForEveryTopicTheProgramCanOpen) {
    const QString document = shipped_help_document();
    // Each context number must have both a name= anchor and an id= anchor.
    for (const int context : {10, 20, 30, 40, 41, 42, 50, 64000}) {
        SCOPED_TRACE(context);
        EXPECT_TRUE(document.contains(QStringLiteral("name=\"context-%1\"").arg(context)));
        EXPECT_TRUE(document.contains(QStringLiteral("id=\"context-%1\"").arg(context)));
    }
}

// The search probes one address per medium, reading the Company ID; the topic says so.
TEST(HelpDocument, SearchTopicSaysWhatTheSearchDoes) {
    // "every address" must be absent from the topic text, while each of the listed facts must
    // appear in it.
    const QString topic = topic_text(shipped_help_document(), 20);
    ASSERT_FALSE(topic.isEmpty());
    EXPECT_FALSE(topic.contains("every address")) << topic.toStdString();
    for (const char* fact : {"2Eh", "3Eh", "41h", "both ways round", "Search again"})
        EXPECT_TRUE(topic.contains(QString::fromLatin1(fact))) << fact;
}

// help_quit closes the help-on-help window before the finder opens, so the unnamed window found
// afterwards can only be the finder's.
TEST_F(MainFormTest, HelpOnHelpAndFinderOpenTheirWindows) {
    help::help_on_help();
    ASSERT_EQ(vela::help::open_windows().size(), 1);
    EXPECT_EQ(vela::help::open_windows()[0]->windowTitle(), "How to Use Help");
    help::help_quit();
    help::help_finder();
    ASSERT_TRUE(help_window());
    EXPECT_TRUE(help_window()->status().contains("Type a word"));
}

TEST_F(MainFormTest, F1OpensTheTopicOfTheTabShown) {
    show_form();
    const char* anchors[] = {"context-10", "context-30", "context-40"};
    // The tabs are visited in the order 0, 2, 1, and anchors is indexed by tab: tab 0 gives
    // context-10, tab 1 gives context-30 and tab 2 gives context-40. Before each key press the
    // form is made active again, after the help window opened by the previous pass.
    for (int tab : {0, 2, 1}) {
        SCOPED_TRACE(tab);
        switch_to_tab(tab);
        form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
        QTest::keyClick(&form(), Qt::Key_F1);
        ASSERT_TRUE(help_window());
        EXPECT_EQ(help_window()->current_anchor(), anchors[tab]);
        EXPECT_EQ(help_window()->windowTitle(), "TMX7410 Evaluation Software Help");
    }
}

}  // namespace
}  // namespace evalapp::test
