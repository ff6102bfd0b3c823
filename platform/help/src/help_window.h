#pragma once
// One help window: the help document in a browser with Contents, Back, Forward and a find box,
// and a status line for what could not be shown. A popup shows the document without the tools
// and closes when the user clicks elsewhere, as WinHelp's pop-up topics did.

#include <QSet>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;

namespace vela::help {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    enum class Kind { window, popup };

    HelpWindow(Kind kind, const QString& document, const QString& window_name);

    const QString& document() const { return document_; }
    const QString& window_name() const { return window_name_; }

    // Built-in pages that are not part of a help document.
    void show_html(const QString& title, const QString& html);

    void show_contents();
    // The topic of a context number is the element with the id "context-<number>".
    void show_context(uint32_t topic);
    void show_topic(const QString& anchor);
    // The first place the keyword occurs; an empty keyword opens the find box.
    void find_keyword(const QString& keyword);
    void go_back();

    // The anchor shown last ("" for the top of the document) and the status line.
    QString current_anchor() const;
    QString status() const;
    void set_status(const QString& text);
    QTextBrowser& browser() { return *browser_; }
    QLineEdit& find_box() { return *find_box_; }

private:
    void build_tools();
    void load_document();
    void find_next();

    QString document_;
    QString window_name_;
    QSet<QString> anchors_;
    QTextBrowser* browser_ = nullptr;
    QLineEdit* find_box_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace vela::help
