/*
 * Implements the HelpTest fixture. SetUp writes guide.html into the scratch folder, with anchors
 * separated by filler so that context-2 lies far down the scroll range. The helpers call WinHelpA
 * with the guide's .hlp name, then let Qt handle pending events before a test looks at any window.
 * TearDown sends HELP_QUIT, closes any visible missing-file box and flushes deferred deletions, so
 * each test starts with no help windows. Window lookups go through find_window and open_windows.
 */
#include "help_test_support.h"

#include <QApplication>
#include <QFile>

#include "help_windows.h"
#include "vela/help.h"

namespace vela::help::test {

namespace {
// Returns the given number of paragraphs, numbered from 0. Forty of them between headings push the
// later topics well below the first screen.
QString filler(int paragraphs) {
    QString text;
    for (int i = 0; i < paragraphs; ++i)
        text += QStringLiteral("<p>Paragraph %1 says nothing in particular about the chip.</p>\n").arg(i);
    return text;
}
}  // namespace

void HelpTest::SetUp() {
    ASSERT_TRUE(folder.isValid());
    QFile file(document());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // QString::arg fills every %1 with the same filler, so one call pads all four places.
    const QString html = QStringLiteral("<html><head><title>Test Guide</title></head><body>"
                                        "<h1><a name=\"context-1\"></a>Contents</h1>%1"
                                        "<h2 id=\"intro\">Introduction</h2>%1"
                                        "<p>The external channel uses a thermistor.</p>%1"
                                        "<h2><a name=\"context-2\"></a>Last topic</h2>%1</body></html>")
                             .arg(filler(40));
    file.write(html.toUtf8());
}

void HelpTest::TearDown() {
    // HELP_QUIT with a null file closes the help windows. Windows released with deleteLater are
    // only destroyed once DeferredDelete events are sent.
    WinHelpA(0, nullptr, HELP_QUIT, 0);
    if (QMessageBox* message = missing_file_message()) message->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString HelpTest::help_file(const QString& window) const {
    // ">window" is appended only when a name is given. Only guide.html is written, so no guide.hlp
    // exists on disk.
    return folder.filePath(QStringLiteral("guide.hlp")) + (window.isEmpty() ? QString() : u'>' + window);
}

QString HelpTest::document() const { return folder.filePath(QStringLiteral("guide.html")); }

int32_t HelpTest::win_help(const QString& file, uint32_t command, uintptr_t data, uint32_t owner) {
    // encodeName turns the path into the local 8-bit form that WinHelpA takes as a char pointer.
    const QByteArray name = QFile::encodeName(file);
    const int32_t result = WinHelpA(owner, name.constData(), command, data);
    // Events posted by the call are handled here, before the test inspects windows or scroll
    // positions.
    QCoreApplication::processEvents();
    return result;
}

int32_t HelpTest::win_help_text(const QString& file, uint32_t command, const char* text) {
    // The text pointer travels as the data word, so it must stay valid for the whole call.
    return win_help(file, command, reinterpret_cast<uintptr_t>(text));
}

HelpWindow* HelpTest::window_named(const QString& name) {
    HelpWindow* window = find_window(document(), name);
    if (!window) ADD_FAILURE() << "no help window named '" << name.toStdString() << "'";
    return window;
}

int HelpTest::open_window_count() { return int(open_windows().size()); }

QMessageBox* HelpTest::missing_file_message() {
    // A box that was closed may still be listed as a top-level widget. The visibility check skips
    // it.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("help_file_not_found") && widget->isVisible())
            return qobject_cast<QMessageBox*>(widget);
    return nullptr;
}

}  // namespace vela::help::test
