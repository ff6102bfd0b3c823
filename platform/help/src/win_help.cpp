// WinHelpA: one entry per command, each with what it needs before it can run.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <array>
#include <cstring>

#include "help_file.h"
#include "help_macros.h"
#include "help_windows.h"
#include "using_help.h"
#include "vela/help.h"

namespace vela::help {

namespace {

// Everything a command handler needs, built once in WinHelpA.
struct Request {
    QWidget* owner;
    HelpFileName name;
    QString document;
    // dwData as given: a context number, a string pointer or a HELPWININFO pointer, depending on
    // the command.
    uintptr_t data;
};

QString text_of(uintptr_t data) {
    // Zero gives an empty string; anything else is read as a NUL-terminated string in the local
    // 8-bit encoding.
    return data ? QString::fromLocal8Bit(reinterpret_cast<const char*>(data)) : QString();
}

bool show_context(const Request& r) {
    // The context number is the low 32 bits of dwData.
    open_window(r.document, r.name.window, r.owner).show_context(uint32_t(r.data));
    return true;
}

bool show_popup(const Request& r) {
    // A popup carries no window name from the help file argument; it opens beside the pointer.
    open_popup(r.document).show_context(uint32_t(r.data));
    return true;
}

bool show_contents(const Request& r) {
    open_window(r.document, r.name.window, r.owner).show_contents();
    return true;
}

bool show_finder(const Request& r) {
    HelpWindow& window = open_window(r.document, r.name.window, r.owner);
    window.show_contents();
    // An empty keyword puts the prompt on the status line and focuses the find box.
    window.find_keyword({});
    return true;
}

bool find_key(const Request& r) {
    // HELP_KEY and HELP_PARTIALKEY both run this handler.
    open_window(r.document, r.name.window, r.owner).find_keyword(text_of(r.data));
    return true;
}

bool run_command(const Request& r) {
    // The macros' result becomes WinHelpA's result: an unknown macro makes the call fail.
    return run_macros(open_window(r.document, r.name.window, r.owner), text_of(r.data));
}

bool show_help_on_help(const Request& r) {
    // With an empty document nothing is loaded, and the fixed title as window name makes
    // find_window return the same window next time.
    open_window(QString(), using_help_title(), r.owner).show_html(using_help_title(), using_help_html());
    return true;
}

// The window named in the record, or else the one named in the help file argument.
bool set_position(const Request& r) {
    const auto* info = reinterpret_cast<const HELPWININFO*>(r.data);
    // Rejects a null record or one whose declared size is smaller than the structure.
    if (!info || info->wStructSize < int32_t(sizeof(HELPWININFO))) return false;
    // The bytes from the name field to the end of the declared record, so strnlen never reads past
    // what the caller declared.
    const size_t name_room = size_t(info->wStructSize) - offsetof(HELPWININFO, rgchMember);
    const QString member = QString::fromLocal8Bit(info->rgchMember, qsizetype(strnlen(info->rgchMember, name_room)));
    // An empty member name falls back to the window named in the help file argument; x, y, dx and
    // dy are taken as 1/1024 screen units.
    set_placement(r.document, member.isEmpty() ? r.name.window : member,
                  {info->x, info->y, info->dx, info->dy, info->wMax != 0});
    return true;
}

bool quit(const Request&) {
    // Closes every visible help window, popups included.
    close_all();
    return true;
}

struct Command {
    uint32_t id;
    // When set, WinHelpA requires a help file argument and an existing document before the handler
    // runs.
    bool needs_document;
    bool (*run)(const Request&);
};

// WinHelpA scans every entry without stopping, so if an id were listed twice, the later entry
// would be used.
constexpr std::array<Command, 10> kCommands{{
    {HELP_CONTEXT, true, show_context},
    {HELP_CONTEXTPOPUP, true, show_popup},
    {HELP_CONTENTS, true, show_contents},
    {HELP_FINDER, true, show_finder},
    {HELP_KEY, true, find_key},
    {HELP_PARTIALKEY, true, find_key},
    {HELP_COMMAND, true, run_command},
    {HELP_HELPONHELP, false, show_help_on_help},
    {HELP_SETWINPOS, false, set_position},
    {HELP_QUIT, false, quit},
}};

// As WinHelp did, the user hears of a missing help file; the caller only sees the failure.
void report_missing(const HelpFileName& name, const QString& document, QWidget* owner) {
    static QPointer<QMessageBox> shown;
    // Only one such message is shown at a time: an earlier one still open is closed first, and the
    // QPointer becomes null once that box is deleted.
    if (shown) shown->close();
    shown = new QMessageBox(QMessageBox::Warning, QObject::tr("Help"),
                            QObject::tr("Cannot find the %1 file.").arg(QFileInfo(name.file).fileName()),
                            QMessageBox::Ok, owner);
    shown->setObjectName(QStringLiteral("help_file_not_found"));
    shown->setInformativeText(QObject::tr("The help document %1 does not exist.").arg(document));
    // The box deletes itself when closed, does not keep the application running and does not block
    // the program's windows.
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->setAttribute(Qt::WA_QuitOnClose, false);
    shown->setWindowModality(Qt::NonModal);
    shown->show();
}

}  // namespace

}  // namespace vela::help

int32_t WinHelpA(uint32_t hWndMain, const char* lpszHelp, uint32_t uCommand, uintptr_t dwData) {
    using namespace vela::help;
    // Without a QApplication no widget can exist, so every command fails with 0.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
    const Command* command = nullptr;
    for (const auto& known : kCommands)
        if (known.id == uCommand) command = &known;
    // An unknown command, or one that needs a document but has no help file argument, returns 0
    // without any message.
    if (!command || (!lpszHelp && command->needs_document)) return 0;
    // A null help file argument is passed on as an empty string.
    const HelpFileName name = split_help_file(lpszHelp ? QFile::decodeName(lpszHelp) : QString());
    const Request request{window_of(hWndMain), name, document_for(name.file, running_program()), dwData};
    // Only commands that need a document check for its file; a missing file shows the message and
    // returns 0.
    if (command->needs_document && !QFileInfo(request.document).isFile()) {
        report_missing(name, request.document, request.owner);
        return 0;
    }
    // A handler's true gives 1 and its false gives 0.
    return command->run(request) ? 1 : 0;
}
