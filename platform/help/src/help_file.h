#pragma once
// The help file argument of WinHelpA: "file" or "file>window".

#include <QString>
#include <QStringList>

namespace vela::help {

struct HelpFileName {
    QString file;    // the help file's path as given
    QString window;  // the secondary window named after '>', empty for the main window
};

HelpFileName split_help_file(const QString& argument);

// Where the HTML document for a help file may be, in this order: beside it (same folder, same
// base name, ".html"), as in a build tree; then where an installation keeps the data of the
// program `program` (an executable's file name): for PREFIX/bin/NAME.HLP, PREFIX/share/program/
// NAME.html. No program: beside the help file only.
QStringList document_candidates(const QString& help_file, const QString& program);
// The first candidate that is a file; the first candidate when none is.
QString document_for(const QString& help_file, const QString& program);
// The running program's executable file name; empty without an application object.
QString running_program();

}  // namespace vela::help
