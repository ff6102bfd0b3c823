#pragma once
// The help file argument of WinHelpA: "file" or "file>window".

#include <QString>

namespace vela::help {

struct HelpFileName {
    QString file;    // the help file's path as given
    QString window;  // the secondary window named after '>', empty for the main window
};

HelpFileName split_help_file(const QString& argument);

// The HTML document beside a help file: same folder, same base name, ".html".
QString document_for(const QString& help_file);

}  // namespace vela::help
