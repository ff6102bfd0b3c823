/*
 * Builds the visual tab's widgets at fixed positions given in twips and gathers their pointers
 * into a VisualControls. The two per-channel arrays, interrupt lamps and channel labels, are
 * filled in step from kChannelLayouts by channel index. Everything else is placed directly on the
 * tab, or in the two group boxes. A VisualLayout is made last, from the finished set.
 */
#include "visual/visual_controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "ui/control_names.h"
#include "ui/highlight_label.h"
#include "ui/twips.h"
#include "visual/display_font.h"
#include "visual/fan_slider.h"
#include "visual/interrupt_lamp.h"
#include "visual/limits_gauge.h"
#include "visual/strip_chart.h"
#include "visual/visual_layout.h"

namespace evalapp::visual {

namespace {

// Each widget gets its geometry, object name and optional UTF-8 tooltip in one call, and is
// returned with its own type so the caller can store it directly.
template <class Widget>
Widget* place(Widget* widget, const QRect& rect, const QString& name, const char* tool_tip = nullptr) {
    widget->setGeometry(rect);
    widget->setObjectName(name);
    if (tool_tip) widget->setToolTip(QString::fromUtf8(tool_tip));
    return widget;
}

// A bold 11.25-point font for the channel captions and a 7.5-point font for the small texts.
QFont label_font() { return display_font(11.25, true); }
QFont small_font() { return display_font(7.5); }

// Tips that also tell the keys that work the controls.
constexpr char kSliderTip[] =
    "Slide this to adjust the Fan Speed\n"
    "Keys: Up/Down by 1, Page Up/Page Down by 16, Home/End to 0 or 255";
// The key help in these tips stays true only while the widgets keep those bindings.
constexpr char kGaugeTip[] =
    "Drag the sliders to change the limits\n"
    "Keys: Left/Right choose the low or the high limit, Up/Down move it by 1 \u00B0C";

// One row of the bargraph frame: a caption and its top edge.
struct ChannelLayout {
    const char* caption;
    int top;  // in twips on the bargraph frame
};
// The order must match the channel indexes of the lamp and label arrays.
constexpr std::array<ChannelLayout, kChannelCount> kChannelLayouts{{{"Internal", 240}, {"External ", 525}}};
constexpr char kLabelTip[] = "Clicking will cause the bargraph to measure details of this parameter";
constexpr char kClearTip[] =
    "Clear the interrupt status the lamps show: writes 1 to each bit that is set\n"
    "(a bit whose temperature is still outside its limits sets again at the next conversion)";
constexpr char kLampTip[] = "Interrupt Status: Green=OK, Red=Bad, Invisible=Disabled";

void build_bargraph_frame(QWidget& tab, VisualControls& c) {
    c.bargraph_frame =
        place(new QGroupBox(QStringLiteral("Bargraph"), &tab), ui::tab_page_rect(2040, 480, 1575, 855), "bargraph_frame");
    for (std::size_t i = 0; i < kChannelLayouts.size(); ++i) {  // both control arrays go by channel
        const ChannelLayout& layout = kChannelLayouts[i];
        // A lamp is 255 twips high and a label 285, so layout.top + 15 centres the lamp on its
        // label: (285 - 255) / 2 = 15.
        c.interrupt_lamps[i] = place(new InterruptLamp(c.bargraph_frame),
                                     ui::twips_rect(120, layout.top + 15, 255, 255),
                                     ui::indexed_name("SSPanel11", int(i)), kLampTip);
        auto* label = new ui::HighlightLabel(QString::fromLatin1(layout.caption), c.bargraph_frame);
        c.channel_labels[i] = place(label, ui::twips_rect(480, layout.top, 1020, 285),
                                    ui::indexed_name("visualdisplaytext", int(i)), kLabelTip);
        label->setFont(label_font());
    }
}

}  // namespace

VisualControls build_visual_controls(QWidget& tab) {
    VisualControls c;
    // The fan drive label sits above the slider in the tab's left column.
    c.fan_drive_label = place(new QLabel(&tab), ui::tab_page_rect(0, 480, 705, 450), "fan_drive_label", kSliderTip);
    c.fan_drive_label->setAlignment(Qt::AlignCenter);
    c.fan_drive_label->setFont(small_font());
    c.analog_output_slider =
        place(new FanSlider(&tab), ui::tab_page_rect(120, 960, 495, 4575), "analog_output_slider", kSliderTip);
    c.limits_gauge = place(new LimitsGauge(&tab), ui::tab_page_rect(720, 480, 1185, 5055), "limits_gauge", kGaugeTip);
    build_bargraph_frame(tab, c);
    // This untitled group box holds the Clear button.
    c.empty_frame = place(new QGroupBox(&tab), ui::tab_page_rect(2040, 1440, 1575, 3615), "empty_frame");
    c.clear_status_button = place(new QPushButton(QStringLiteral("Clear"), c.empty_frame),
                                  ui::twips_rect(120, 120, 1335, 345), "clear_status_button", kClearTip);
    c.clear_status_button->setFont(small_font());
    // Clear is disabled when built.
    c.clear_status_button->setEnabled(false);
    c.easy_setup_button = place(new QPushButton(QStringLiteral("Easy Setup"), &tab),
                                ui::tab_page_rect(2040, 5160, 1575, 375), "Command1", "Click for EasySetup");
    c.strip_chart = place(new StripChart(&tab), ui::tab_page_rect(3720, 360, 5895, 5295), "Strip2");
    // The banner shares the chart's left edge, top and width, over its top 480 twips; created
    // after the chart, it stacks above it, and it starts hidden.
    c.no_answer_banner = place(new QLabel(&tab), ui::tab_page_rect(3720, 360, 5895, 480), "no_answer_banner");
    c.no_answer_banner->setWordWrap(true);
    c.no_answer_banner->setAlignment(Qt::AlignCenter);
    c.no_answer_banner->setFont(small_font());
    c.no_answer_banner->setStyleSheet(QStringLiteral("background: #FFE08A; color: black; border: 1px solid #C08000;"));
    c.no_answer_banner->hide();
    // Mouse tracking makes these frames receive move events without a button held.
    for (QWidget* surface : {static_cast<QWidget*>(c.bargraph_frame), static_cast<QWidget*>(c.empty_frame)})
        surface->setMouseTracking(true);
    // The layout is made only after every member of `c` is set.
    c.layout = new VisualLayout(tab, c);
    return c;
}

}  // namespace evalapp::visual
