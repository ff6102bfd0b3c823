/*
 * Paints the picture in a fixed 100 x 150 space scaled to the widget, so a 200 x 300 widget draws
 * every shape twice as large. The background, chip and thermometer are drawn in that order, each
 * covering what came before. The optional border is drawn after the scale is undone, in plain
 * pixels.
 */
#include "mainwin/chip_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace evalapp::mainwin {

namespace {
constexpr qreal kWidth = 100;
constexpr qreal kHeight = 150;
const QColor kMercury(200, 30, 30);
}  // namespace

ChipPicture::ChipPicture(bool bordered, QWidget* parent) : QWidget(parent), bordered_(bordered) {}

void ChipPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    painter.scale(width() / kWidth, height() / kHeight);
    paint_background(painter);
    paint_chip(painter);
    paint_thermometer(painter);
    painter.restore();
    // Outside the scaled space the border stays one pixel wide at any widget size. adjusted(0, 0,
    // -1, -1) keeps its right and bottom edges inside the widget.
    if (bordered_) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void ChipPicture::paint_background(QPainter& painter) {
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0, QColor(235, 245, 255));
    sky.setColorAt(1, QColor(190, 210, 230));
    painter.fillRect(QRectF(0, 0, kWidth, kHeight), sky);
}

// An eight-pin package with its pins on both long sides and the pin-1 mark.
void ChipPicture::paint_chip(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(170, 170, 175));
    // Pin rows fall at y 96, 107, 118 and 129. Each pin reaches two units under the body drawn
    // next, which hides its inner end.
    for (int pin = 0; pin < 4; ++pin) {
        const qreal y = 96 + pin * 11;
        painter.drawRect(QRectF(14, y, 10, 5));
        painter.drawRect(QRectF(76, y, 10, 5));
    }
    painter.setBrush(QColor(40, 40, 45));
    painter.drawRoundedRect(QRectF(22, 88, 56, 52), 3, 3);
    painter.setBrush(QColor(90, 90, 95));
    painter.drawEllipse(QPointF(30, 96), 3, 3);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(9);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(22, 104, 56, 20), Qt::AlignCenter, QStringLiteral("TMX7410"));
}

// A glass tube with a scale, filled to about two thirds, and its bulb.
void ChipPicture::paint_thermometer(QPainter& painter) {
    QPainterPath glass;
    glass.addRoundedRect(QRectF(43, 8, 14, 62), 7, 7);
    glass.addEllipse(QPointF(50, 70), 11, 11);
    painter.setPen(QPen(QColor(60, 60, 70), 1.2));
    painter.setBrush(Qt::white);
    // simplified() merges tube and bulb into one outline, so no seam shows where they overlap.
    painter.drawPath(glass.simplified());
    painter.setPen(Qt::NoPen);
    painter.setBrush(kMercury);
    painter.drawRect(QRectF(47.5, 30, 5, 40));
    painter.drawEllipse(QPointF(50, 70), 8, 8);
    painter.setPen(QPen(QColor(60, 60, 70), 0.8));
    // Ticks sit at y 16 to 56 in steps of 8 on the tube's right edge; even ticks run to 64, odd
    // ones only to 61.
    for (int tick = 0; tick < 6; ++tick) {
        const qreal y = 16 + tick * 8;
        painter.drawLine(QPointF(57, y), QPointF(tick % 2 ? 61 : 64, y));
    }
}

}  // namespace evalapp::mainwin
