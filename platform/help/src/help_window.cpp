/*
 * Shows one help document in a QTextBrowser, with a find box and a status label. The constructor
 * lays these widgets out, adds the toolbar and status line only for the window kind, and loads the
 * document when a path is given. load_document gathers the document's id and name attributes into
 * anchors_, and show_context and show_topic check that set before they jump; when the topic is not
 * there, they show the contents and put a message on the status line. find_keyword and find_next
 * share the find box's text as the word to search for.
 */
#include "help_window.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace vela::help {

namespace {

// Every id and name attribute of the document: the topics a jump can land on.
QSet<QString> anchors_of(const QString& html) {
    // Captures the quoted value of any id= or name= attribute, with either quote and in any case;
    // for example <a NAME='context-7'> gives "context-7". It matches anywhere in the raw text, not
    // only inside tags.
    static const QRegularExpression attribute(QStringLiteral(R"(\b(?:id|name)\s*=\s*["']([^"']+)["'])"),
                                              QRegularExpression::CaseInsensitiveOption);
    QSet<QString> anchors;
    // A value that occurs twice is kept once.
    for (const auto& match : attribute.globalMatch(html)) anchors.insert(match.captured(1));
    return anchors;
}

QString read_text(const QString& path) {
    QFile file(path);
    // An unreadable file gives an empty string, so anchors_ stays empty and every jump to a topic
    // falls back to the contents.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace

HelpWindow::HelpWindow(Kind kind, const QString& document, const QString& window_name)
    : QWidget(nullptr, kind == Kind::popup ? Qt::Popup : Qt::Window),
      document_(document),
      window_name_(window_name),
      browser_(new QTextBrowser(this)),
      find_box_(new QLineEdit(this)),
      status_(new QLabel(this)) {
    // Closing deletes the widget, so the QPointer entries that track help windows become null.
    setAttribute(Qt::WA_DeleteOnClose);
    // Help left open must not keep the program running once its own windows are closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kind == Kind::popup ? 1 : 4, 1, 1, 1);
    // build_tools adds the toolbar through layout(), so it must run after the layout exists and
    // before the browser is added, which keeps the toolbar on top.
    if (kind == Kind::window) build_tools();
    layout->addWidget(browser_);
    if (kind == Kind::window) layout->addWidget(status_);
    // A popup still has a find box, only hidden, so find_keyword on a popup sets its text without
    // showing it.
    find_box_->setVisible(kind == Kind::window);
    status_->setVisible(kind == Kind::window);
    // An empty path, as for built-in pages, loads nothing and leaves anchors_ empty.
    if (!document_.isEmpty()) load_document();
    resize(kind == Kind::popup ? QSize(360, 220) : QSize(640, 480));
}

void HelpWindow::build_tools() {
    auto* tools = new QToolBar(this);
    tools->addAction(tr("Contents"), this, &HelpWindow::show_contents);
    // Back and Forward use the browser's own history.
    tools->addAction(tr("Back"), browser_, &QTextBrowser::backward);
    tools->addAction(tr("Forward"), browser_, &QTextBrowser::forward);
    tools->addSeparator();
    find_box_->setPlaceholderText(tr("Find in help"));
    find_box_->setClearButtonEnabled(true);
    tools->addWidget(find_box_);
    // Enter searches onward from the current cursor, so each further Enter moves to the next
    // occurrence.
    connect(find_box_, &QLineEdit::returnPressed, this, &HelpWindow::find_next);
    layout()->addWidget(tools);
}

void HelpWindow::load_document() {
    // The anchors come from the file's raw text, read separately from what the browser parses.
    anchors_ = anchors_of(read_text(document_));
    browser_->setSource(QUrl::fromLocalFile(document_));
    // After setSource this is the document's HTML title; when it is empty, the window is titled
    // "Help".
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? tr("Help") : title);
}

// Does not change document_ or anchors_, so a later show_contents loads the help document again.
void HelpWindow::show_html(const QString& title, const QString& html) {
    browser_->setHtml(html);
    setWindowTitle(title);
}

void HelpWindow::show_contents() {
    set_status({});
    browser_->setSource(QUrl::fromLocalFile(document_));
    // The scroll position is set to the top explicitly, so the top of the document shows even when
    // the same source was already loaded.
    browser_->verticalScrollBar()->setValue(0);
}

void HelpWindow::show_context(uint32_t topic) {
    // Topic 42, for example, looks for the anchor "context-42".
    const QString anchor = QStringLiteral("context-%1").arg(topic);
    if (anchors_.contains(anchor)) return show_topic(anchor);
    show_contents();
    // show_contents clears the status line, so the message is set after it or it would be wiped.
    set_status(tr("Help topic does not exist (context number %1).").arg(topic));
}

void HelpWindow::show_topic(const QString& anchor) {
    if (!anchors_.contains(anchor)) {
        show_contents();
        // The same order: first the contents, then the message naming the missing anchor.
        return set_status(tr("Help topic does not exist (\"%1\").").arg(anchor));
    }
    set_status({});
    QUrl url = QUrl::fromLocalFile(document_);
    url.setFragment(anchor);
    browser_->setSource(url);
    // The URL fragment records the anchor for current_anchor; the scroll brings the anchor into
    // view.
    browser_->scrollToAnchor(anchor);
}

void HelpWindow::find_keyword(const QString& keyword) {
    find_box_->setText(keyword);
    if (keyword.isEmpty()) {
        set_status(tr("Type a word to find and press Enter."));
        find_box_->setFocus();
        return;
    }
    // Starts at the top, so the first occurrence in the document is found wherever the cursor was.
    browser_->moveCursor(QTextCursor::Start);
    find_next();
}

void HelpWindow::find_next() {
    const QString word = find_box_->text();
    if (word.isEmpty()) return;
    // find searches forward from the cursor and selects the match.
    if (browser_->find(word)) return set_status({});
    browser_->moveCursor(QTextCursor::Start);  // from the top once more
    // The second search starts at the top, so a word that occurs only above the cursor is still
    // found; a word that does not occur at all gets the message.
    set_status(browser_->find(word) ? QString() : tr("\"%1\" does not occur in this help.").arg(word));
}

void HelpWindow::go_back() { browser_->backward(); }

QString HelpWindow::current_anchor() const { return browser_->source().fragment(); }

QString HelpWindow::status() const { return status_->text(); }

void HelpWindow::set_status(const QString& text) { status_->setText(text); }

}  // namespace vela::help
