#pragma once
// The controls of the Visual Display tab, placed as the tab was drawn; a VisualLayout (a child
// of the tab) moves and grows them when the tab is larger.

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
class VisualLayout;

// Each control keeps its form name as its object name, given beside it where it differs.
struct VisualControls {
    FanSlider* analog_output_slider = nullptr;
    QLabel* fan_drive_label = nullptr;  // above the slider: its drive, 0-255 and in percent
    LimitsGauge* limits_gauge = nullptr;
    QGroupBox* bargraph_frame = nullptr;  // titled "Bargraph": the channel labels and their lamps
    std::array<ui::HighlightLabel*, kChannelCount> channel_labels{};  // "visualdisplaytext(0)" and (1), by channel
    std::array<InterruptLamp*, kChannelCount> interrupt_lamps{};  // "SSPanel11(0)" and (1), by channel
    QGroupBox* empty_frame = nullptr;  // below the bargraph frame
    QPushButton* clear_status_button = nullptr;  // on the empty frame: clears the latched status bits
    QLabel* no_answer_banner = nullptr;  // over the chart's top while the chip does not answer
    QPushButton* easy_setup_button = nullptr;  // "Command1"
    StripChart* strip_chart = nullptr;  // "Strip2"
    VisualLayout* layout = nullptr;  // places the controls above for the tab's size; add() any more
};

VisualControls build_visual_controls(QWidget& tab);

}  // namespace evalapp::visual
