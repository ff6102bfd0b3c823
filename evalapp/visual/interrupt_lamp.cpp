/*
 * Draws a lamp as a shaded disc: red when on, green when off and grey when unknown; the setters
 * repaint only on a change.
 */
#include "visual/interrupt_lamp.h"

#include <QPainter>
#include <QRadialGradient>

namespace evalapp::visual {

namespace {
constexpr double kLogicalSize = 100.0;  // the lamp is drawn in a 100 x 100 square
}

InterruptLamp::InterruptLamp(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

void InterruptLamp::set_on(bool on) {
    // An unknown lamp repaints even when the on value matches, because it becomes known.
    if (on == on_ && known_) return;
    on_ = on;
    known_ = true;
    update();
}

void InterruptLamp::set_unknown() {
    if (!known_) return;
    on_ = false;
    known_ = false;
    update();
}

QColor InterruptLamp::colour() const {
    if (!known_) return QColor(160, 160, 160);
    return on_ ? QColor(255, 0, 0) : QColor(0, 200, 0);
}

void InterruptLamp::paintEvent(QPaintEvent*) {
    const double side = std::min(width(), height());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Centre a square of side min(width, height), then scale 100 units onto it: a 30 x 17 widget
    // gives offset 6.5 and scale 0.17.
    p.translate((width() - side) / 2.0, (height() - side) / 2.0);
    p.scale(side / kLogicalSize, side / kLogicalSize);
    QRadialGradient glow(QPointF(38.0, 38.0), 60.0);
    glow.setColorAt(0.0, colour().lighter(170));
    glow.setColorAt(1.0, colour());
    p.setPen(QPen(Qt::darkGray, 4.0));
    p.setBrush(glow);
    p.drawEllipse(QRectF(4.0, 4.0, 92.0, 92.0));
}

}  // namespace evalapp::visual
