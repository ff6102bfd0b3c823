#pragma once
// The controls of the Visual Display tab, by their names, placed as the tab was drawn.

#include <array>

#include "visual/channels.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace evalapp::ui {
class HighlightLabel;
}

namespace evalapp::visual {

class FanSlider;
class InterruptLamp;
class LimitsGauge;
class StripChart;

struct VisualControls {
    FanSlider* analog_output_slider = nullptr;
    QLabel* fan_drive_label = nullptr;  // above the slider: its drive, 0-255 and in percent
    LimitsGauge* limits_gauge = nullptr;
    QGroupBox* bargraph_frame = nullptr;  // "Bargraph": the channel labels and their lamps
    std::array<ui::HighlightLabel*, kChannelCount> visualdisplaytext{};
    std::array<InterruptLamp*, kChannelCount> SSPanel11{};
    QGroupBox* empty_frame = nullptr;  // below the bargraph frame
    QPushButton* Command1 = nullptr;   // "Easy Setup"
    StripChart* Strip2 = nullptr;
};

VisualControls build_visual_controls(QWidget& tab);

}  // namespace evalapp::visual
