#include "registers/pointer_label.h"

#include <QMouseEvent>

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
