#include "visual/fan_slider.h"

#include <cmath>

namespace evalapp::visual {

QString fan_drive_text(int value) {
    return QString::number(value) + QLatin1Char('\n') + QString::number(std::lround(value * 100.0 / 255.0)) +
           QStringLiteral(" %");
}

FanSlider::FanSlider(QWidget* parent) : QSlider(Qt::Vertical, parent) {
    setRange(0, 255);
    setPageStep(16);
    setTickPosition(QSlider::TicksBothSides);
    setTickInterval(32);
    connect(this, &QSlider::sliderPressed, this, &FanSlider::on_this_sliderPressed);
    connect(this, &QSlider::sliderMoved, this, &FanSlider::on_this_sliderMoved);
    connect(this, &QSlider::sliderReleased, this, &FanSlider::on_this_sliderReleased);
    connect(this, &QSlider::actionTriggered, this, &FanSlider::on_this_actionTriggered);
}

void FanSlider::on_this_sliderPressed() { value_at_press_ = sliderPosition(); }

void FanSlider::on_this_sliderMoved(int position) { Q_EMIT value_dragged(position); }

void FanSlider::on_this_sliderReleased() {
    if (sliderPosition() != value_at_press_) Q_EMIT value_released(sliderPosition());
}

// Actions arrive before the value is taken over, so the new value is the slider position.
// While the handle is held, the drag signals above report the move instead.
void FanSlider::on_this_actionTriggered(int action) {
    if (isSliderDown() || action == QAbstractSlider::SliderNoAction) return;
    const int position = sliderPosition();
    if (position == value()) return;
    Q_EMIT value_dragged(position);
    Q_EMIT value_released(position);
}

}  // namespace evalapp::visual
