#pragma once
// The help windows of the process: one per help document and window name, and the places
// HELP_SETWINPOS gave them.

#include <QList>
#include <QString>

#include "help_window.h"

namespace vela::help {

// In units of 1/1024 of the screen; by default the middle quarter of the screen.
struct Placement {
    int x = 256;
    int y = 256;
    int width = 512;
    int height = 512;
    bool maximised = false;
};

// The open window for the document and window name, or nullptr.
HelpWindow* find_window(const QString& document, const QString& window_name);
// That window, opened at its placement on the owner's screen when it is not open yet, and shown
// in front.
HelpWindow& open_window(const QString& document, const QString& window_name, QWidget* owner);
// A popup for the document beside the pointer; an earlier popup closes.
HelpWindow& open_popup(const QString& document);

// Remembers the placement and moves the window there when it is open.
void set_placement(const QString& document, const QString& window_name, const Placement& placement);
Placement placement_of(const QString& document, const QString& window_name);

QList<HelpWindow*> open_windows();
void close_all();

}  // namespace vela::help
