#include "visual/limits_gauge.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "visual/gauge_geometry.h"
#include "visual/gauge_painter.h"
#include "visual/rounding.h"

namespace evalapp::visual {

namespace geo = gauge_geometry;

LimitsGauge::LimitsGauge(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

QSize LimitsGauge::sizeHint() const { return QSize(int(geo::kWidth), int(geo::kHeight)); }

void LimitsGauge::set_current_item(int item) { model_.set_current_item(item); }

void LimitsGauge::set_item_value(double value) {
    model_.set_item_value(value);
    update();
}

void LimitsGauge::set_item_bounds(double lower, double upper) {
    model_.set_item_bounds(lower, upper);
    update();
}

// Called on every visual tick: only a change is worth a repaint.
void LimitsGauge::set_bar_value(double value) {
    const double before = model_.bar_value();
    model_.set_bar_value(value);
    if (model_.bar_value() != before) update();
}

void LimitsGauge::set_caption(const QString& caption) {
    if (caption == model_.caption()) return;
    model_.set_caption(caption);
    update();
}

// Even scaling, centred: the logical frame keeps its proportions at any widget size.
QTransform LimitsGauge::to_device() const {
    const double scale = std::min(width() / geo::kWidth, height() / geo::kHeight);
    QTransform t;
    t.translate((width() - geo::kWidth * scale) / 2.0, (height() - geo::kHeight * scale) / 2.0);
    t.scale(scale, scale);
    return t;
}

QPointF LimitsGauge::to_logical(const QPointF& device) const { return to_device().inverted().map(device); }

QPoint LimitsGauge::handle_position(double value) const {
    const QPointF logical(geo::kPointerTip + geo::kPointerLength / 2.0, geo::y_of(GaugeModel::clamp_to_scale(value)));
    return to_device().map(logical).toPoint();
}

// The nearest pointer within grabbing distance, when the press is right of the bar.
std::optional<int> LimitsGauge::pointer_at(const QPointF& logical) const {
    if (logical.x() < geo::kBarLeft + geo::kBarWidth) return std::nullopt;
    std::optional<int> nearest;
    double best = geo::kGrabDistance;
    for (int item : {gauge_item::low_pointer, gauge_item::high_pointer}) {
        const double distance = std::abs(logical.y() - geo::y_of(model_.value_of(item)));
        if (distance <= best) {
            best = distance;
            nearest = item;
        }
    }
    return nearest;
}

// A user's move: the pointer becomes the current item. False when it did not move.
bool LimitsGauge::move_pointer(int item, double value) {
    model_.set_current_item(item);
    const double target = GaugeModel::clamp_to_scale(value);
    if (target == model_.item_value()) return false;
    model_.set_item_value(target);
    update();
    return true;
}

void LimitsGauge::mousePressEvent(QMouseEvent* event) {
    const std::optional<int> item = event->button() == Qt::LeftButton ? pointer_at(to_logical(event->position()))
                                                                      : std::nullopt;
    if (!item) return QWidget::mousePressEvent(event);
    dragged_ = item;
    drag_moved_ = false;
    keyboard_pointer_ = *item;
    model_.set_current_item(*item);
    update();
}

// The chip holds whole degrees, so a drag moves in whole degrees.
void LimitsGauge::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    if (!dragged_) return;
    const double value = round_half_even(geo::value_at(to_logical(event->position()).y()));
    if (!move_pointer(*dragged_, value)) return;
    drag_moved_ = true;
    Q_EMIT pointer_moved(*dragged_, model_.item_value());
}

void LimitsGauge::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragged_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const int item = *dragged_;
    dragged_.reset();
    if (drag_moved_) Q_EMIT pointer_released(item, model_.value_of(item));
}

// Up and Down move the keyboard pointer by one degree (to the next whole degree from a
// fractional position); Left and Right choose the low or the high pointer.
void LimitsGauge::keyPressEvent(QKeyEvent* event) {
    const double value = model_.value_of(keyboard_pointer_);
    switch (event->key()) {
        case Qt::Key_Left: keyboard_pointer_ = gauge_item::low_pointer; return update();
        case Qt::Key_Right: keyboard_pointer_ = gauge_item::high_pointer; return update();
        case Qt::Key_Up: if (!move_pointer(keyboard_pointer_, std::floor(value) + 1.0)) return; break;
        case Qt::Key_Down: if (!move_pointer(keyboard_pointer_, std::ceil(value) - 1.0)) return; break;
        default: return QWidget::keyPressEvent(event);
    }
    const int item = keyboard_pointer_;
    Q_EMIT pointer_moved(item, model_.value_of(item));
    Q_EMIT pointer_released(item, model_.value_of(item));
}

void LimitsGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setTransform(to_device());
    paint_gauge(painter, model_, GaugeLook{keyboard_pointer_, hasFocus()});
}

}  // namespace evalapp::visual
