/*
 * Connects a QCustomPlot's left axis to a ValueView. The buttons' actions and user drags and zooms
 * go through the view, and show() writes the view's range back to the axis. The showing_ flag
 * tells a range change made by show() from one made by the user. Mouse presses and wheel turns
 * choose whether drags and zooms act on temperature or time.
 */
#include "visual/value_axis.h"

#include <algorithm>
#include <cmath>

#include "visual/qcustomplot_include.h"

namespace evalapp::visual {

ValueAxis::ValueAxis(QCustomPlot& plot) : QObject(&plot), plot_(plot) {
    connect(&plot_, &QCustomPlot::mousePress, this, &ValueAxis::on_plot_mousePress);
    connect(&plot_, &QCustomPlot::mouseWheel, this, &ValueAxis::on_plot_mouseWheel);
    // qOverload picks the rangeChanged overload that passes only the new range.
    connect(plot_.yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            &ValueAxis::on_value_axis_rangeChanged);
    // The axis starts at the view's starting range, the whole scale.
    show(view_.range());
}

void ValueAxis::reset() {
    view_.reset();
    show(view_.range());
}

void ValueAxis::show_full_scale() {
    view_.show_full_scale();
    show(view_.range());
    Q_EMIT mode_chosen(view_.mode());
}

void ValueAxis::fit() {
    view_.fit(shown_extremes());
    show(view_.range());
    Q_EMIT mode_chosen(view_.mode());
}

void ValueAxis::refit() {
    // Any mode other than fit keeps its range as data arrive.
    if (view_.mode() != ValueView::Mode::fit) return;
    view_.refit(shown_extremes());
    show(view_.range());
}

// Points a little outside the shown time (the line into the window) count as well; a point
// that is no number (no reading) does not.
std::optional<ValueExtremes> ValueAxis::shown_extremes() const {
    const QCPRange time = plot_.xAxis->range();
    std::optional<ValueExtremes> extremes;
    for (int g = 0; g < plot_.graphCount(); ++g) {
        const QCPGraph* graph = plot_.graph(g);
        // Hidden graphs and graphs on another value axis do not count.
        if (!graph->visible() || graph->valueAxis() != plot_.yAxis) continue;
        auto point = graph->data()->findBegin(time.lower);
        const auto end = graph->data()->findEnd(time.upper);
        for (; point != end; ++point) {
            if (std::isnan(point->value)) continue;
            // The first number found seeds both extremes.
            if (!extremes) extremes = ValueExtremes{point->value, point->value};
            extremes->low = std::min(extremes->low, point->value);
            extremes->high = std::max(extremes->high, point->value);
        }
    }
    return extremes;
}

void ValueAxis::show(const ValueRange& range) {
    // setRange emits rangeChanged at once; without the flag, the handler would treat the program's
    // own range as a user move and leave fit or full-scale mode.
    showing_ = true;
    plot_.yAxis->setRange(range.lower, range.upper);
    showing_ = false;
}

bool ValueAxis::over_value_axis(const QPointF& position) const {
    const QRect inner = plot_.axisRect()->rect();
    // True to the left of the plot area and within its height, where the temperature axis is
    // drawn.
    return position.x() < inner.left() && position.y() >= inner.top() && position.y() <= inner.bottom();
}

// The wheel and drags go to the axis under the pointer: temperature over its axis, time
// everywhere else.
void ValueAxis::act_on(const QPointF& position) {
    const Qt::Orientation along = over_value_axis(position) ? Qt::Vertical : Qt::Horizontal;
    plot_.axisRect()->setRangeDrag(along);
    plot_.axisRect()->setRangeZoom(along);
}

void ValueAxis::on_plot_mousePress(QMouseEvent* event) { act_on(event->position()); }
void ValueAxis::on_plot_mouseWheel(QWheelEvent* event) { act_on(event->position()); }

void ValueAxis::on_value_axis_rangeChanged(const QCPRange& range) {
    if (showing_) return;
    // The view keeps the range within the scale and at least half its least span, so the axis is
    // set again to the corrected range.
    show(view_.user_moved(ValueRange{range.lower, range.upper}));
}

}  // namespace evalapp::visual
