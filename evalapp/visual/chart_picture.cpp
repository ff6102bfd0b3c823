/*
 * Renders the plot into an image under a one-line title. For a chosen size, the plot is laid out
 * at that size divided by a scale and then drawn at the scale, so fonts grow with the picture. For
 * no size, the scale is the screen's pixel ratio and the plot keeps its on-screen size.
 */
#include "visual/chart_picture.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "visual/qcustomplot_include.h"

namespace evalapp::visual {

namespace {

// A chosen size is laid out as if the chart were about this big on screen, then scaled up.
constexpr QSize kLayoutSize(640, 360);

QFont title_font() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(8);
    font.setBold(true);
    return font;
}

}  // namespace

QImage chart_picture(QCustomPlot& plot, const QString& title, QSize pixels) {
    // The scale fits 640 by 360 into the chosen size and is at least 1: 1920 by 1080 gives 3, 1280
    // by 1080 gives 2, and 320 by 200 gives 1.
    const double scale = pixels.isEmpty() ? plot.devicePixelRatioF()
                                          : std::max(1.0, std::min(double(pixels.width()) / kLayoutSize.width(),
                                                                   double(pixels.height()) / kLayoutSize.height()));
    if (pixels.isEmpty()) pixels = QSize(int(std::lround(plot.width() * scale)), 0);
    const int title_height = QFontMetrics(title_font()).height() + 6;  // in layout units
    const int title_pixels = int(std::lround(title_height * scale));
    if (pixels.height() == 0) pixels.setHeight(int(std::lround(plot.height() * scale)) + title_pixels);

    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRect plot_area(0, title_pixels, pixels.width(), pixels.height() - title_pixels);
    const QPixmap drawn = plot.toPixmap(int(std::lround(plot_area.width() / scale)),
                                        int(std::lround(plot_area.height() / scale)), scale);
    painter.drawPixmap(plot_area, drawn);
    // The title is drawn in layout units after the pixmap, so its font and margins scale like the
    // plot's.
    painter.scale(scale, scale);
    painter.setFont(title_font());
    painter.setPen(Qt::black);
    const QRectF title_area(4.0, 0.0, pixels.width() / scale - 8.0, title_height);
    painter.drawText(title_area, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(title_font()).elidedText(title, Qt::ElideRight, int(title_area.width())));
    return image;
}

}  // namespace evalapp::visual
