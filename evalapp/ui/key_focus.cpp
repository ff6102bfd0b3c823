/*
 * Gives labels button-like keyboard behaviour: a focus policy that Tab reaches, a test for
 * activation keys, and a focus frame painted over the label.
 */
#include "ui/key_focus.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

namespace evalapp::ui {

void make_keyboard_reachable(QWidget& label) { label.setFocusPolicy(Qt::StrongFocus); }

bool is_activation_key(const QKeyEvent& event) {
    // The keypad modifier is masked out so that Enter on the numeric keypad counts; Shift or Ctrl
    // with Space does not.
    const bool plain = (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int key = event.key();
    return plain && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter);
}

void paint_focus_mark(QWidget& label, const QColor& colour) {
    if (!label.hasFocus()) return;
    QPainter painter(&label);
    painter.setPen(QPen(colour, 2, Qt::DotLine));
    painter.drawRect(label.rect().adjusted(1, 1, -1, -1));
}

}  // namespace evalapp::ui
