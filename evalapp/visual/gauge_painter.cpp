#include "visual/gauge_painter.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "visual/gauge_geometry.h"
#include "visual/gauge_model.h"
#include "visual/rounding.h"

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

// A tick every 8 degrees, a longer one with its figure at every scale division (32), and the
// top end's figure.
void paint_scale(QPainter& p) {
    p.setFont(font_of_size(8, false));
    p.setPen(QPen(Qt::black, 0));
    for (int degrees = -128; degrees <= 127; degrees += 8) {
        const double y = y_of(degrees);
        const bool major = degrees % int(GaugeModel::kScaleDivision) == 0;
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

// The limit as the chip will hold it: whole degrees.
QString limit_text(double value) {
    return QString::number(int(round_half_even(GaugeModel::clamp_to_scale(value)))) + QStringLiteral("\u00B0C");
}

// An arrowhead at the limit and a tag with its value beside it; `tag_y` may sit a little off
// the limit so that two close tags do not cover each other.
void paint_pointer(QPainter& p, double value, double tag_y, const QColor& colour, bool highlighted) {
    const double y = y_of(value);
    const double tag_left = kPointerTip + kArrowLength;
    const QPolygonF arrow{{QPointF(kPointerTip, y), QPointF(tag_left, y - 4.0), QPointF(tag_left, y + 4.0)}};
    const QRectF tag(tag_left, tag_y - kPointerHalfHeight, kPointerLength - kArrowLength, 2 * kPointerHalfHeight);
    p.setPen(QPen(Qt::black, highlighted ? 2.0 : 0.0));
    p.setBrush(colour);
    p.drawPolygon(arrow);
    p.drawRoundedRect(tag, 2.0, 2.0);
    p.setPen(Qt::white);
    p.setFont(font_of_size(8, true));
    p.drawText(tag, Qt::AlignCenter, limit_text(value));
}

// The tags' centres: at their limits, or pushed apart just enough not to overlap.
std::pair<double, double> tag_positions(double low_y, double high_y) {
    const double closest = 2 * kPointerHalfHeight + 1.0;
    if (low_y - high_y >= closest) return {low_y, high_y};
    const double middle = (low_y + high_y) / 2.0;
    return {middle + closest / 2.0, middle - closest / 2.0};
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
    const double low = model.value_of(gauge_item::low_pointer), high = model.value_of(gauge_item::high_pointer);
    const auto [low_tag, high_tag] = tag_positions(y_of(low), y_of(high));
    paint_pointer(p, low, low_tag, kLowPointerColour, low_lit);
    paint_pointer(p, high, high_tag, kHighPointerColour, high_lit);
}

}  // namespace evalapp::visual
