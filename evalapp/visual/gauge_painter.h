#pragma once
// Draws the limits gauge in its logical units (gauge_geometry.h): caption, scale with ticks
// and figures, the bar, the two range bands beside it and the two pointers.

class QPainter;

namespace evalapp::visual {

class GaugeModel;

struct GaugeLook {
    int keyboard_pointer;  // drawn with a stronger outline while the gauge has the focus
    bool focused;
};

void paint_gauge(QPainter& painter, const GaugeModel& model, const GaugeLook& look);

}  // namespace evalapp::visual
