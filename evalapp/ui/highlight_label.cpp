/*
 * Maps each Highlight state to a text colour and an optional background, moves states into and out
 * of hover, and applies them to a QLabel subclass through its palette. The label turns pointer
 * entry and motion, left presses and activation keys into signals, and paints a focus frame in its
 * current text colour. The hover index shared by both panels lives here as a function-local
 * static.
 */
#include "ui/highlight_label.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "ui/key_focus.h"

namespace evalapp::ui {

// The panel's colours fill the label; the text on them is black, on dark green white. A label
// in no state is plain dark text, not grey, so that it never looks disabled.
HighlightLook look_of(Highlight h) {
    switch (h) {
        case Highlight::hover: return {Qt::black, QColor(0, 255, 0)};
        case Highlight::selected: return {Qt::white, QColor(0, 128, 0)};
        case Highlight::selected_hover: return {Qt::black, QColor(255, 255, 0)};
        case Highlight::normal: break;
    }
    // Reached only by normal: no background, so the label shows the surface behind it.
    return {Qt::black, std::nullopt};
}

Highlight with_hover(Highlight h) {
    if (h == Highlight::normal) return Highlight::hover;
    if (h == Highlight::selected) return Highlight::selected_hover;
    return h;
}

Highlight without_hover(Highlight h) {
    if (h == Highlight::hover) return Highlight::normal;
    if (h == Highlight::selected_hover) return Highlight::selected;
    return h;
}

HighlightLabel::HighlightLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // Mouse tracking delivers mouseMoveEvent without a button held, so pointer_entered repeats on
    // every move inside the label, not only on entry.
    setMouseTracking(true);
    set_highlight(Highlight::normal);
}

void HighlightLabel::set_highlight(Highlight h) {
    highlight_ = h;
    const HighlightLook look = look_of(h);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, look.text);
    // Without a background the Window colour is left as it was, and autofill is turned off.
    if (look.background) p.setColor(QPalette::Window, *look.background);
    setPalette(p);
    setAutoFillBackground(look.background.has_value());
}

void HighlightLabel::make_keyboard_reachable() { ui::make_keyboard_reachable(*this); }

void HighlightLabel::keyPressEvent(QKeyEvent* event) {
    // Without the focus policy that make_keyboard_reachable sets, or for any other key, the press
    // goes to QLabel untouched.
    if (focusPolicy() == Qt::NoFocus || !is_activation_key(*event)) return QLabel::keyPressEvent(event);
    event->accept();
    Q_EMIT key_activated();
}

void HighlightLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    paint_focus_mark(*this, look_of(highlight_).text);
}

void HighlightLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    Q_EMIT pointer_entered();
}

void HighlightLabel::mouseMoveEvent(QMouseEvent* event) {
    QLabel::mouseMoveEvent(event);
    Q_EMIT pointer_entered();
}

void HighlightLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Q_EMIT clicked();
    QLabel::mousePressEvent(event);
}

int16_t& hover_label() {
    static int16_t index = 1;
    return index;
}

}  // namespace evalapp::ui
