/*
 * Keeps one process-wide help state, which help_init fills with the owner's window handle, the
 * help file beside the program and a window preset. Every operation funnels into win_help. It
 * hands WinHelpA the stored owner, the file name in the file system's encoding, one command and
 * that command's data. Text arguments are converted to the local 8-bit encoding first.
 */
#include "mainwin/context_ids.h"

#include <QCoreApplication>
#include <QFile>
#include <cstring>

namespace evalapp::mainwin::ContextIDs {

namespace {

struct HelpState {
    int32_t owner = 0;
    HELPWININFO window_info{};
    QString file;
};

HelpState& state() {
    static HelpState help;
    return help;
}

// Texts reach WinHelp in the system's 8-bit character set.
void win_help(const QString& file, uint32_t command, uintptr_t data) {
    const QByteArray name = QFile::encodeName(file);
    WinHelpA(uint32_t(state().owner), name.constData(), command, data);
}

void win_help_text(uint32_t command, const QString& text) {
    // bytes lives until this function returns, so the pointer handed on stays valid through the
    // whole WinHelpA call.
    const QByteArray bytes = text.toLocal8Bit();
    win_help(help_file(), command, reinterpret_cast<uintptr_t>(bytes.constData()));
}

// VB's Trim: blanks only.
QString without_blanks(const QString& text) {
    // Only spaces are cut, from both ends: "  temp " gives "temp", while tabs stay.
    qsizetype first = 0, last = text.size();
    while (first < last && text[first] == u' ') ++first;
    while (last > first && text[last - 1] == u' ') --last;
    return text.mid(first, last - first);
}

}  // namespace

int32_t help_owner_window() { return state().owner; }
const HELPWININFO& help_window_info() { return state().window_info; }
const QString& help_file() { return state().file; }

// Folder names may begin or end with blanks here, so the separator test looks at the folder
// exactly as it is.
QString help_file_path(const QString& program_folder) {
    // "/opt/app" gives "/opt/app/TMX3120.HLP"; "/opt/app/" gets no second slash.
    const QString separator = program_folder.endsWith(u'/') ? QString() : QStringLiteral("/");
    return program_folder + separator + QLatin1String(help_file_name);
}

void help_init(QWidget* owner) {
    HelpState& help = state();
    help.owner = int32_t(vela::help::window_handle(owner));
    help.file = help_file_path(QCoreApplication::applicationDirPath());
    // Cleared first so every field not set below is zero, then given its own size and a 512 by 512
    // window at 256, 256.
    help.window_info = HELPWININFO{};
    help.window_info.wStructSize = int32_t(sizeof(HELPWININFO));
    help.window_info.x = 256;
    help.window_info.y = 256;
    help.window_info.dx = 512;
    help.window_info.dy = 512;
    help.window_info.wMax = 0;
}

void help_context_popup(int32_t topic) { win_help(help_file(), HELP_CONTEXTPOPUP, uint32_t(topic)); }
void help_context(int32_t topic) { win_help(help_file(), HELP_CONTEXT, uint32_t(topic)); }
void help_on_help() { win_help(help_file(), HELP_HELPONHELP, 0); }
void help_finder() { win_help(help_file(), HELP_FINDER, 0); }
void help_contents() { win_help(help_file(), HELP_CONTENTS, 0); }
void help_topic_64000() { win_help(help_file(), HELP_CONTEXT, uint32_t(topic_64000)); }

void help_context_window3(int32_t topic) {
    // The ">HlpWnd03" suffix asks WinHelp for that named secondary window of the same file.
    win_help(help_file() + QStringLiteral(">HlpWnd03"), HELP_CONTEXT, uint32_t(topic));
}

void help_context_window2(int32_t topic) {
    win_help(help_file() + QStringLiteral(">HlpWnd02"), HELP_CONTEXT, uint32_t(topic));
}

void help_search() { win_help_text(HELP_PARTIALKEY, QString()); }
void help_keyword(const QString& keyword) { win_help_text(HELP_PARTIALKEY, without_blanks(keyword)); }
void help_command(const QString& macro) { win_help_text(HELP_COMMAND, macro); }

void help_set_position(int16_t x, int16_t y, int16_t width, int16_t height) {
    HELPWININFO& info = state().window_info;
    info.x = x;
    info.y = y;
    info.dx = width;
    info.dy = height;
    // The new position stays in the stored preset, which help_window_info then reports. The
    // pointer passed refers to that lasting storage, not to a temporary.
    win_help(help_file(), HELP_SETWINPOS, reinterpret_cast<uintptr_t>(&info));
}

void help_quit() {
    static const char no_text[4] = {};
    win_help(help_file(), HELP_QUIT, reinterpret_cast<uintptr_t>(no_text));
}

}  // namespace evalapp::mainwin::ContextIDs
