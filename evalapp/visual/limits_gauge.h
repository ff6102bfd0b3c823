#pragma once
// The limits gauge: a vertical linear gauge from -128 to 127 with one bar, a caption, two
// range bands and two pointers the user drags (or moves with the arrow keys) to set a
// channel's low and high limits. It only shows and reports; the tab decides what a move
// writes to the chip.
//
// Two signals report a user's move of a pointer: pointer_moved for every step of a drag, and
// pointer_released once when the user lets go of a pointer that moved. An arrow key is a
// whole move: both signals, once each. Values set from code emit nothing.

#include <QWidget>
#include <optional>

#include "visual/gauge_model.h"

namespace evalapp::visual {

class LimitsGauge : public QWidget {
    Q_OBJECT
public:
    explicit LimitsGauge(QWidget* parent = nullptr);

    const GaugeModel& model() const { return model_; }
    static constexpr double scale_figure() { return GaugeModel::scale_figure(); }

    // Item operations act on the current item.
    int current_item() const { return model_.current_item(); }
    void set_current_item(int item);
    double item_value() const { return model_.item_value(); }
    void set_item_value(double value);
    double item_lower() const { return model_.item_lower(); }
    double item_upper() const { return model_.item_upper(); }
    void set_item_bounds(double lower, double upper);
    void set_bar_value(double value);
    void set_caption(const QString& caption);

    // The pointer the arrow keys move: the one last grabbed, the high pointer at first.
    int keyboard_pointer() const { return keyboard_pointer_; }

    // Where on the widget a pointer standing at `value` is grabbed.
    QPoint handle_position(double value) const;
    QPoint pointer_handle(int item) const { return handle_position(model_.value_of(item)); }

    QSize sizeHint() const override;

Q_SIGNALS:
    void pointer_moved(int item, double value);
    void pointer_released(int item, double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTransform to_device() const;
    QPointF to_logical(const QPointF& device) const;
    std::optional<int> pointer_at(const QPointF& logical) const;
    bool move_pointer(int item, double value);

    GaugeModel model_;
    std::optional<int> dragged_;  // the pointer held by the mouse
    bool drag_moved_ = false;
    int keyboard_pointer_ = gauge_item::high_pointer;
};

}  // namespace evalapp::visual
