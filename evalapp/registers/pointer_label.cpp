/*
 * Turns pointer moves, left clicks and, once reachable, activation keys into the pointer_moved and
 * clicked signals. Each event is accepted, so the parent frame receives none of them. Painting
 * adds the focus mark over the label's own drawing.
 */
#include "registers/pointer_label.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "ui/key_focus.h"

namespace evalapp::registers {

PointerLabel::PointerLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setMouseTracking(true);
}

// Both events are taken here, so the frame behind the label never sees them.
void PointerLabel::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    Q_EMIT pointer_moved();
}

void PointerLabel::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) Q_EMIT clicked();
}

}  // namespace evalapp::registers

namespace evalapp::registers {

void PointerLabel::make_keyboard_reachable() { ui::make_keyboard_reachable(*this); }

void PointerLabel::keyPressEvent(QKeyEvent* event) {
    // Without focus, or for any other key, QLabel's usual handling applies. Only a
    // keyboard-reachable label turns Space or Enter into a click.
    if (focusPolicy() == Qt::NoFocus || !ui::is_activation_key(*event)) return QLabel::keyPressEvent(event);
    event->accept();
    Q_EMIT clicked();
}

void PointerLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    ui::paint_focus_mark(*this, palette().color(QPalette::WindowText));
}

}  // namespace evalapp::registers
