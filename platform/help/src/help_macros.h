#pragma once
// HELP_COMMAND: the WinHelp macros a help window can carry out. Macros are separated by ';' or
// ':', arguments are quoted with "..." or `...' and names are case-insensitive:
// Contents(), JumpContents(file), JumpContext(file, number) or JC, JumpId(file, id) or JI,
// Search(), Find(), Back(), CloseWindow(name) or CW ("main": the main window), Exit() (closes
// every help window).

#include <QString>
#include <QStringList>
#include <vector>

namespace vela::help {

class HelpWindow;

struct Macro {
    QString name;
    QStringList arguments;
};

std::vector<Macro> parse_macros(const QString& text);

// Runs the macros in order; stops at the first one it does not know, says so on the window's
// status line and gives false.
bool run_macros(HelpWindow& window, const QString& text);

}  // namespace vela::help
