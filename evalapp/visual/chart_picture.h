#pragma once
// The strip chart as a picture for a report: a title line (when it was taken, and what the
// chart's owner adds: the link, the limits) above the plot, at the screen's pixel ratio or
// at a chosen size in pixels. The caller takes the on-screen hints off the plot first.

#include <QImage>
#include <QSize>
#include <QString>

class QCustomPlot;

namespace evalapp::visual {

// `pixels` empty: the plot's size on screen times its pixel ratio. A chosen size is drawn
// with the chart's fonts grown in proportion, so a large picture is still readable.
QImage chart_picture(QCustomPlot& plot, const QString& title, QSize pixels = {});

}  // namespace evalapp::visual
