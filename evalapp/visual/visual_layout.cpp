/*
 * Remembers each control's rectangle as it stands when added, and on each resize of the tab
 * rebuilds every geometry from those remembered rectangles rather than from the current ones, so
 * resizes never compound. The constructor registers the tab's controls with their growth flags and
 * then filters the tab's events; lay_out turns the tab's size into extra width, extra height and
 * the gauge's widening, and applies each control's flags to its rectangle.
 */
#include "visual/visual_layout.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "visual/fan_slider.h"
#include "visual/limits_gauge.h"
#include "visual/strip_chart.h"
#include "visual/visual_controls.h"

namespace evalapp::visual {

namespace {
constexpr int kMargin = 8;  // px right of and below the controls, as drawn
}

VisualLayout::VisualLayout(QWidget& tab, const VisualControls& c) : QObject(&tab) {
    add(*c.fan_drive_label, fixed);
    add(*c.analog_output_slider, taller);
    add(*c.limits_gauge, gauge);
    add(*c.bargraph_frame, beside_gauge);
    add(*c.empty_frame, beside_gauge | taller);
    add(*c.easy_setup_button, beside_gauge | lower);
    add(*c.strip_chart, beside_gauge | wider | taller);
    add(*c.no_answer_banner, beside_gauge | wider);
    // Installed after every add(), so the first resize already sees all controls.
    tab.installEventFilter(this);
}

// The geometry must still be the drawn one here; a control moved beforehand would be scaled from
// its moved place.
void VisualLayout::add(QWidget& control, unsigned growth) { placed_.push_back({&control, control.geometry(), growth}); }

QSize VisualLayout::designed_size() const {
    QRect all;
    for (const Placed& p : placed_) all |= p.designed;
    // Rects are inclusive, so right() + 1 is the width.
    return QSize(all.right() + 1 + kMargin, all.bottom() + 1 + kMargin);
}

void VisualLayout::lay_out(QSize size) {
    const QSize designed = designed_size();
    const int extra_width = std::max(0, size.width() - designed.width());
    // Clamped at 0: a tab smaller than drawn keeps the drawn places, and nothing shrinks.
    const int extra_height = std::max(0, size.height() - designed.height());
    const auto gauge_at = std::find_if(placed_.begin(), placed_.end(), [](const Placed& p) { return p.growth & gauge; });
    const QRect gauge_designed = gauge_at != placed_.end() ? gauge_at->designed : QRect();
    // Even growth: by the smaller of the tab's two growths, so the chart keeps most of the width.
    const double zoom = gauge_designed.isEmpty()
                            ? 1.0
                            : std::min(double(gauge_designed.height() + extra_height) / gauge_designed.height(),
                                       double(designed.width() + extra_width) / designed.width());
    // Example: gauge 100x200, drawn 600x400, tab 650x600: ratios 2.0 and 1.083, zoom 1.083,
    // widening 8.
    const int gauge_widening = int(std::lround(gauge_designed.width() * (zoom - 1.0)));
    for (const Placed& p : placed_) {
        QRect r = p.designed;
        if (p.growth & gauge) r.setSize(QSize(r.width() + gauge_widening, r.height() + extra_height));
        if (p.growth & beside_gauge) r.translate(gauge_widening, 0);
        if (p.growth & lower) r.translate(0, extra_height);
        if (p.growth & taller) r.setHeight(r.height() + extra_height);
        // The gauge's widening has already moved this control right, so it is taken back out of
        // the growth.
        if (p.growth & wider) r.setWidth(r.width() + extra_width - gauge_widening);
        p.control->setGeometry(r);
    }
}

bool VisualLayout::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) lay_out(static_cast<QWidget*>(watched)->size());
    // The resize is not consumed: the tab still gets it.
    return QObject::eventFilter(watched, event);
}

}  // namespace evalapp::visual
