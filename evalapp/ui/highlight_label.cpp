#include "ui/highlight_label.h"

#include <QMouseEvent>

namespace evalapp::ui {

QColor colour_of(Highlight h) {
    switch (h) {
        case Highlight::hover: return QColor(0, 255, 0);
        case Highlight::selected: return QColor(0, 128, 0);
        case Highlight::selected_hover: return QColor(255, 255, 0);
        case Highlight::normal: break;
    }
    return QColor(128, 128, 128);  // the workspace grey the labels were drawn in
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
    setMouseTracking(true);
    set_highlight(Highlight::normal);
}

void HighlightLabel::set_highlight(Highlight h) {
    highlight_ = h;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour_of(h));
    setPalette(p);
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
