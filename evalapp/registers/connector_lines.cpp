/*
 * Paints the stored polylines one pixel wide in the text colour and repaints whenever set_paths
 * replaces them. Being transparent to mouse events, it lets moves and clicks reach the widgets
 * beneath it.
 */
#include "registers/connector_lines.h"

#include <QPainter>

namespace evalapp::registers {

ConnectorLines::ConnectorLines(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ConnectorLines::set_paths(std::vector<QPolygon> paths) {
    paths_ = std::move(paths);
    update();
}

void ConnectorLines::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    for (const QPolygon& path : paths_) painter.drawPolyline(path);
}

}  // namespace evalapp::registers
