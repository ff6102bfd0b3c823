#pragma once
// The main window's pointer: its own custom pointer over the clickable labels, the gauge and
// the bit digits, the default pointer elsewhere. Set on the window of any widget given.

class QWidget;

namespace evalapp::ui {

void use_custom_pointer(QWidget* any);
void use_default_pointer(QWidget* any);
bool custom_pointer_shown(const QWidget* any);

}  // namespace evalapp::ui
