#pragma once
// Labels that act like buttons for the keyboard: they take the focus by Tab, show a mark
// while they have it, and Space (or Enter) acts as a click.

class QColor;
class QKeyEvent;
class QWidget;

namespace evalapp::ui {

void make_keyboard_reachable(QWidget& label);
// Space, Enter or Return without modifiers.
bool is_activation_key(const QKeyEvent& event);
// A dotted frame just inside the label, in the colour of its text; call at the end of paintEvent.
void paint_focus_mark(QWidget& label, const QColor& colour);

}  // namespace evalapp::ui
