#include "visual/gauge_painter.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>

#include "visual/gauge_geometry.h"
#include "visual/gauge_model.h"

namespace evalapp::visual {

namespace {

using namespace gauge_geometry;

const QColor kBarColour(0, 0, 160);
const QColor kBandColour(0, 170, 0);
const QColor kLowPointerColour(0, 90, 255);
const QColor kHighPointerColour(220, 0, 0);

QFont font_of_size(double pixels, bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(int(pixels));
    font.setBold(bold);
    return font;
}

void paint_caption(QPainter& p, const GaugeModel& model) {
    p.setPen(Qt::black);
    p.setFont(font_of_size(14, true));
    p.drawText(kCaption, Qt::AlignCenter, model.caption());
}

void paint_figure(QPainter& p, int degrees) {
    const QRectF box(0.0, y_of(degrees) - 5.0, kLabelsRight, 10.0);
    p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, QString::number(degrees));
}

// A tick every 8 degrees, a longer one with its figure every 32, and the top end's figure.
void paint_scale(QPainter& p) {
    p.setFont(font_of_size(8, false));
    p.setPen(QPen(Qt::black, 0));
    for (int degrees = -128; degrees <= 127; degrees += 8) {
        const double y = y_of(degrees);
        const bool major = degrees % 32 == 0;
        p.drawLine(QPointF(major ? kTickLeft : kTickLeft + 3.0, y), QPointF(kBarLeft - 1.0, y));
        if (major) paint_figure(p, degrees);
    }
    paint_figure(p, 127);
}

void paint_bar(QPainter& p, const GaugeModel& model) {
    const QRectF well(kBarLeft, kScaleTop, kBarWidth, kScaleBottom - kScaleTop);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::white);
    p.drawRect(well);
    const double top = y_of(model.bar_value());
    p.fillRect(QRectF(kBarLeft, top, kBarWidth, kScaleBottom - top), kBarColour);
}

// Range a to the left of the bar, range b to its right.
void paint_bands(QPainter& p, const GaugeModel& model) {
    const std::array<double, 2> lefts{kBarLeft - kBandWidth, kBarLeft + kBarWidth};
    for (int item : {gauge_item::range_a, gauge_item::range_b}) {
        const double top = y_of(model.upper_of(item));
        const double bottom = y_of(model.lower_of(item));
        p.fillRect(QRectF(lefts[std::size_t(item)], std::min(top, bottom), kBandWidth, std::abs(bottom - top)),
                   kBandColour);
    }
}

void paint_pointer(QPainter& p, double value, const QColor& colour, bool highlighted) {
    const double y = y_of(value);
    const QPolygonF arrow{{QPointF(kPointerTip, y), QPointF(kPointerTip + kPointerLength, y - kPointerHalfHeight),
                           QPointF(kPointerTip + kPointerLength, y + kPointerHalfHeight)}};
    p.setPen(QPen(Qt::black, highlighted ? 2.0 : 0.0));
    p.setBrush(colour);
    p.drawPolygon(arrow);
}

}  // namespace

void paint_gauge(QPainter& p, const GaugeModel& model, const GaugeLook& look) {
    p.setRenderHint(QPainter::Antialiasing);
    paint_caption(p, model);
    paint_scale(p);
    paint_bar(p, model);
    paint_bands(p, model);
    const bool low_lit = look.focused && look.keyboard_pointer == gauge_item::low_pointer;
    const bool high_lit = look.focused && look.keyboard_pointer == gauge_item::high_pointer;
    paint_pointer(p, model.value_of(gauge_item::low_pointer), kLowPointerColour, low_lit);
    paint_pointer(p, model.value_of(gauge_item::high_pointer), kHighPointerColour, high_lit);
}

}  // namespace evalapp::visual
