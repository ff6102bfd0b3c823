#pragma once
// The strip chart's temperature axis under the user's hand: the wheel over the axis zooms it
// and a drag on the axis moves it, while the wheel and a drag over the plot act on time
// alone; "fit" and "full scale" from the buttons and keys. The rules are ValueView's.

#include <QObject>
#include <optional>

#include "visual/value_view.h"

class QCustomPlot;
class QCPRange;
class QMouseEvent;
class QWheelEvent;

namespace evalapp::visual {

class ValueAxis : public QObject {
    Q_OBJECT
public:
    explicit ValueAxis(QCustomPlot& plot);

    const ValueView& view() const { return view_; }
    void reset();
    void show_full_scale();
    void fit();
    // The plot's data changed: a fit follows them. Call before the replot.
    void refit();
    // The lowest and highest value the visible temperature traces draw in the shown time.
    std::optional<ValueExtremes> shown_extremes() const;

Q_SIGNALS:
    // A fit or the whole scale was chosen (not a zoom or drag).
    void mode_chosen(ValueView::Mode mode);

private:
    void show(const ValueRange& range);
    bool over_value_axis(const QPointF& position) const;
    void act_on(const QPointF& position);
    void on_plot_mousePress(QMouseEvent* event);
    void on_plot_mouseWheel(QWheelEvent* event);
    void on_value_axis_rangeChanged(const QCPRange& range);

    QCustomPlot& plot_;
    ValueView view_;
    bool showing_ = false;  // the program itself is setting the axis
};

}  // namespace evalapp::visual
