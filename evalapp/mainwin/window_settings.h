#pragma once
// The main window's place, size and maximised state, remembered between runs.

class QWidget;

namespace evalapp::mainwin {

// False when nothing is remembered, or what is would put the window on no screen there is.
bool restore_window_geometry(QWidget& window);
void save_window_geometry(const QWidget& window);

}  // namespace evalapp::mainwin
