/*
 * Drives WinHelpA command by command through the HelpTest fixture: context jumps, secondary
 * windows named after '>', the missing-file message, HELP_SETWINPOS records, quitting, keyword
 * search, the finder, popups and help on help. Each test opens windows with win_help, which
 * processes events. It then inspects them through find_window, open_windows and each HelpWindow's
 * browser, status line and find box. The last test checks window_handle and window_of, which map
 * widgets to numeric handles and back.
 */
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QLineEdit>
#include <cstring>
#include <vector>

#include "help_test_support.h"
#include "help_windows.h"
#include "vela/help.h"

namespace vela::help::test {
namespace {

using WinHelpTest = HelpTest;

TEST_F(WinHelpTest, ContextShowsTheDocumentAtTheTopicOrAtItsTopWhenTheTopicIsMissing) {
    struct Row {
        uint32_t topic;
        const char* anchor;
        bool far_down;
        bool topic_missing;
    };
    // Topic 77 is not in the guide, so the window shows the document's top with a status saying
    // the topic does not exist.
    for (const Row& row : {Row{2, "context-2", true, false}, Row{1, "context-1", false, false},
                           Row{77, "", false, true}}) {
        SCOPED_TRACE(row.topic);
        EXPECT_EQ(win_help(help_file(), HELP_CONTEXT, row.topic), 1);
        HelpWindow* window = window_named({});
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), "Test Guide");
        EXPECT_EQ(window->browser().source().toLocalFile(), document());
        EXPECT_EQ(window->current_anchor(), row.anchor);
        const QScrollBar* scroll = window->browser().verticalScrollBar();
        // context-2 follows three filler blocks, so jumping to it scrolls past half the range,
        // while context-1 stays near the top.
        EXPECT_EQ(scroll->value() > scroll->maximum() / 2, row.far_down) << scroll->value() << " of " << scroll->maximum();
        EXPECT_EQ(window->status().contains("does not exist"), row.topic_missing) << window->status().toStdString();
    }
    // All three rows reuse the one main window.
    EXPECT_EQ(open_window_count(), 1);
}

TEST_F(WinHelpTest, ASecondaryWindowIsAWindowOfItsOwn) {
    EXPECT_EQ(win_help(help_file(), HELP_CONTEXT, 1), 1);
    EXPECT_EQ(win_help(help_file("HlpWnd02"), HELP_CONTEXT, 2), 1);
    // HELP_CONTENTS sends the secondary window back to the top, while the main window stays at
    // context-1.
    EXPECT_EQ(win_help(help_file("HlpWnd02"), HELP_CONTENTS, 0), 1);
    ASSERT_TRUE(window_named({}) && window_named("HlpWnd02"));
    EXPECT_NE(window_named({}), window_named("HlpWnd02"));
    EXPECT_EQ(window_named({})->current_anchor(), "context-1");
    EXPECT_EQ(window_named("HlpWnd02")->browser().verticalScrollBar()->value(), 0);
    EXPECT_EQ(open_window_count(), 2);
}

TEST_F(WinHelpTest, AMissingDocumentIsReportedToTheUserAndFails) {
    QWidget owner;
    // The handle lets WinHelpA find the owner widget and parent the message box to it.
    const uint32_t handle = window_handle(&owner);
    const QString missing = folder.filePath("nothere.HLP");
    const std::vector<std::pair<uint32_t, uintptr_t>> commands{
        {HELP_CONTEXT, 1},     {HELP_CONTEXTPOPUP, 1}, {HELP_CONTENTS, 0},
        {HELP_FINDER, 0},      {HELP_PARTIALKEY, reinterpret_cast<uintptr_t>("chip")},
        {HELP_COMMAND, reinterpret_cast<uintptr_t>("Contents()")}};
    for (const auto& [command, data] : commands) {
        SCOPED_TRACE(command);
        // Every command fails with 0 and opens no help window, even with a window name attached.
        // Only a non-modal box appears, parented to the owner and naming the .html path that was
        // looked for.
        EXPECT_EQ(win_help(missing + ">HlpWnd03", command, data, handle), 0);
        QMessageBox* message = missing_file_message();
        ASSERT_TRUE(message);
        EXPECT_EQ(message->text(), "Cannot find the nothere.HLP file.");
        EXPECT_TRUE(message->informativeText().contains(folder.filePath("nothere.html")));
        EXPECT_EQ(message->parentWidget(), &owner);
        EXPECT_FALSE(message->isModal());
        EXPECT_EQ(open_window_count(), 0);
        // Each box is closed so that the next pass finds its own box.
        message->close();
    }
}

// A HELPWININFO with a window name of any length after it.
std::vector<char> window_info(int32_t size, const QByteArray& name, int x, int y, int dx, int dy, int max = 0) {
    // The buffer holds the record followed by the name and a zero byte. The name is copied
    // starting at rgchMember, and the size field is written as given, independent of the buffer's
    // length.
    std::vector<char> bytes(sizeof(HELPWININFO) + name.size() + 1, '\0');
    HELPWININFO info{size, x, y, dx, dy, max, {0, 0}};
    std::memcpy(bytes.data(), &info, sizeof info);
    std::memcpy(bytes.data() + offsetof(HELPWININFO, rgchMember), name.constData(), size_t(name.size()));
    return bytes;
}

// Where a window placed at these units should be: its frame's corner and its inside's size.
QRect expected_geometry(int x, int y, int dx, int dy) {
    // Units are 1024ths of the primary screen's available area. For example, x = 512 on an area
    // 1920 wide starting at 0 puts the frame's left edge at 960.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return QRect(area.x() + x * area.width() / 1024, area.y() + y * area.height() / 1024, dx * area.width() / 1024,
                 dy * area.height() / 1024);
}

// Pairs the frame's corner with the inside size, the same pairing expected_geometry computes.
QRect placement_of(const QWidget* window) { return QRect(window->frameGeometry().topLeft(), window->size()); }

TEST_F(WinHelpTest, SetWinPosPlacesTheNamedWindowNowAndWhenItOpens) {
    EXPECT_EQ(win_help(help_file(), HELP_CONTENTS, 0), 1);
    EXPECT_EQ(win_help(help_file("HlpWnd02"), HELP_CONTENTS, 0), 1);
    const QRect second_before = window_named("HlpWnd02")->geometry();

    // No name in the record: the window the file argument names, here the main one.
    auto main_info = window_info(26, "", 10, 20, 300, 400);
    EXPECT_EQ(win_help(help_file(), HELP_SETWINPOS, reinterpret_cast<uintptr_t>(main_info.data())), 1);
    EXPECT_EQ(placement_of(window_named({})), expected_geometry(10, 20, 300, 400));
    EXPECT_EQ(window_named("HlpWnd02")->geometry(), second_before);

    // A name in the record wins over the file argument's.
    auto named = window_info(26 + 9, "HlpWnd02", 512, 0, 512, 1024);
    EXPECT_EQ(win_help(help_file(), HELP_SETWINPOS, reinterpret_cast<uintptr_t>(named.data())), 1);
    EXPECT_EQ(placement_of(window_named("HlpWnd02")), expected_geometry(512, 0, 512, 1024));

    // Remembered for a window that is not open yet.
    auto third = window_info(26, "", 0, 512, 256, 256);
    EXPECT_EQ(win_help(help_file("HlpWnd03"), HELP_SETWINPOS, reinterpret_cast<uintptr_t>(third.data())), 1);
    // Remembering a placement opens no window, so the count stays at two.
    EXPECT_EQ(open_window_count(), 2);
    // The window opened afterwards takes the remembered placement.
    EXPECT_EQ(win_help(help_file("HlpWnd03"), HELP_CONTEXT, 1), 1);
    EXPECT_EQ(placement_of(window_named("HlpWnd03")), expected_geometry(0, 512, 256, 256));
}

TEST_F(WinHelpTest, SetWinPosRefusesARecordTooShortOrMissing) {
    EXPECT_EQ(win_help(help_file(), HELP_CONTENTS, 0), 1);
    const QRect before = window_named({})->geometry();
    // A size of 20 is below the 26 that the accepted records use, and it is refused, as is a null
    // record. The window does not move in either case.
    auto short_record = window_info(20, "", 0, 0, 1024, 1024);
    EXPECT_EQ(win_help(help_file(), HELP_SETWINPOS, reinterpret_cast<uintptr_t>(short_record.data())), 0);
    EXPECT_EQ(win_help(help_file(), HELP_SETWINPOS, 0), 0);
    EXPECT_EQ(window_named({})->geometry(), before);
}

TEST_F(WinHelpTest, QuitClosesEveryHelpWindowAndPopup) {
    EXPECT_EQ(win_help(help_file(), HELP_CONTEXT, 1), 1);
    EXPECT_EQ(win_help(help_file("HlpWnd02"), HELP_CONTEXT, 1), 1);
    EXPECT_EQ(win_help(help_file(), HELP_CONTEXTPOPUP, 2), 1);
    // The popup counts among the open windows, giving three before the quit.
    EXPECT_EQ(open_window_count(), 3);
    const char no_text[4] = {};
    EXPECT_EQ(win_help_text(help_file(), HELP_QUIT, no_text), 1);
    EXPECT_EQ(open_window_count(), 0);
}

TEST_F(WinHelpTest, KeywordsFindTheirFirstPlaceOrSaySoAndAnEmptyOneOpensTheFindBox) {
    struct Row {
        uint32_t command;
        const char* keyword;
        const char* selected;
        const char* status_part;
    };
    // HELP_KEY matches regardless of case and selects the word as the document spells it. A
    // missing keyword selects nothing. An empty one asks for a word instead of searching. Every
    // row echoes its keyword into the find box.
    const Row rows[] = {
        {HELP_PARTIALKEY, "thermistor", "thermistor", ""},
        {HELP_KEY, "Thermistor", "thermistor", ""},
        {HELP_PARTIALKEY, "fan tachometer", "", "does not occur"},
        {HELP_PARTIALKEY, "", "", "Type a word"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keyword);
        EXPECT_EQ(win_help_text(help_file(), row.command, row.keyword), 1);
        HelpWindow* window = window_named({});
        ASSERT_TRUE(window);
        EXPECT_EQ(window->find_box().text(), row.keyword);
        EXPECT_EQ(window->browser().textCursor().selectedText(), row.selected);
        if (*row.status_part) {
            EXPECT_TRUE(window->status().contains(row.status_part)) << window->status().toStdString();
        } else {
            EXPECT_EQ(window->status(), "");
        }
    }
}

TEST_F(WinHelpTest, FinderShowsTheContentsWithTheFindBoxOpen) {
    // The jump to context-2 comes first, so the finder's scroll value of 0 shows that it goes back
    // to the top.
    EXPECT_EQ(win_help(help_file(), HELP_CONTEXT, 2), 1);
    EXPECT_EQ(win_help(help_file(), HELP_FINDER, 0), 1);
    HelpWindow* window = window_named({});
    ASSERT_TRUE(window);
    EXPECT_EQ(window->browser().verticalScrollBar()->value(), 0);
    EXPECT_TRUE(window->status().contains("Type a word"));
}

TEST_F(WinHelpTest, APopupShowsTheTopicAndReplacesTheLastPopup) {
    EXPECT_EQ(win_help(help_file(), HELP_CONTEXTPOPUP, 2), 1);
    // The second popup replaces the first, so only one popup remains, showing context-1.
    EXPECT_EQ(win_help(help_file(), HELP_CONTEXTPOPUP, 1), 1);
    QList<HelpWindow*> popups;
    for (HelpWindow* window : open_windows())
        if (window->windowType() == Qt::Popup) popups << window;
    ASSERT_EQ(popups.size(), 1);
    EXPECT_EQ(popups[0]->current_anchor(), "context-1");
    EXPECT_EQ(find_window(document(), {}), nullptr);  // no ordinary window was opened
}

TEST_F(WinHelpTest, HelpOnHelpNeedsNoHelpFile) {
    // A null file name works for HELP_HELPONHELP, which shows its built-in page without the
    // missing-file box.
    EXPECT_EQ(WinHelpA(0, nullptr, HELP_HELPONHELP, 0), 1);
    const QList<HelpWindow*> windows = open_windows();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0]->windowTitle(), "How to Use Help");
    EXPECT_TRUE(windows[0]->browser().toPlainText().contains("Find in help"));
    EXPECT_EQ(missing_file_message(), nullptr);
}

TEST_F(WinHelpTest, UnknownCommandsAndMissingFileNamesFailQuietly) {
    // An unknown command number and a null file both fail with 0, opening no window and showing no
    // message.
    EXPECT_EQ(win_help(help_file(), 0x9999, 0), 0);
    EXPECT_EQ(WinHelpA(0, nullptr, HELP_CONTEXT, 1), 0);
    EXPECT_EQ(open_window_count(), 0);
    EXPECT_EQ(missing_file_message(), nullptr);
}

TEST(WindowHandles, NameEachWindowOnceAndForgetWindowsThatAreGone) {
    // The first widget is on the heap so it can be deleted while its handle is kept.
    auto* first = new QWidget;
    QWidget second;
    const uint32_t first_handle = window_handle(first);
    EXPECT_NE(first_handle, 0u);
    EXPECT_EQ(window_handle(first), first_handle);
    EXPECT_NE(window_handle(&second), first_handle);
    EXPECT_EQ(window_of(first_handle), first);
    EXPECT_EQ(window_of(window_handle(&second)), &second);
    delete first;
    // The handle of a deleted widget maps to null, not to the freed widget.
    EXPECT_EQ(window_of(first_handle), nullptr);
    EXPECT_EQ(window_handle(nullptr), 0u);
    EXPECT_EQ(window_of(0), nullptr);
    // 0 and a handle that was never issued both map to null.
    EXPECT_EQ(window_of(0xFFFFFF), nullptr);
}

}  // namespace
}  // namespace vela::help::test
