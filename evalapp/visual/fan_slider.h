#pragma once
// The fan-drive slider: vertical, 0 to 255 (the Analog Output byte). Two signals report a
// user's move: value_dragged for every step of a drag, and value_released once when the user
// lets go after the drag changed the value. A move that is not a drag (arrow keys, page
// steps, the wheel, a click on the groove) is a whole move: both signals, once each. Values
// set from code emit neither.

#include <QSlider>

namespace evalapp::visual {

// A fan drive as the slider's label shows it: "128" over "50 %".
QString fan_drive_text(int value);

class FanSlider : public QSlider {
    Q_OBJECT
public:
    explicit FanSlider(QWidget* parent = nullptr);

Q_SIGNALS:
    void value_dragged(int value);
    void value_released(int value);

private:
    void on_this_sliderPressed();
    void on_this_sliderMoved(int position);
    void on_this_sliderReleased();
    void on_this_actionTriggered(int action);

    int value_at_press_ = 0;
};

}  // namespace evalapp::visual
