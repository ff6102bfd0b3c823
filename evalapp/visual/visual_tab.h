#pragma once
// The Visual Display tab of the main window: fan slider, limits gauge, channel labels and
// lamps, Easy Setup and the strip chart, kept current by the visual timer, whose ticks the
// acquisition reads off this thread (visual_timer.h).

#include <QGroupBox>
#include <QWidget>
#include <atomic>
#include <vector>

#include "visual/bargraph.h"
#include "visual/channel_labels.h"
#include "visual/chip_monitor.h"
#include "visual/visual_controls.h"
#include "visual/visual_state.h"
#include "visual/visual_timer.h"

namespace evalapp::chip {
class Chip;
struct RegisterAccess;
struct Reading;
struct WatchRow;
}

namespace evalapp::visual {

class VisualTab : public QWidget {
    Q_OBJECT
public:
    explicit VisualTab(QWidget* parent = nullptr);
    ~VisualTab() override;  // lets go of the chip's observer

    // The chip this tab reads and writes; none until a wizard has chosen one. The tab follows
    // every access made to it, from any panel, for its limit lines and events.
    void set_chip(chip::Chip* chip);

    // Called by the main window when this tab becomes the shown tab.
    void enter_visual_tab();
    // Takes the hover look off the last entered channel label and sets the default pointer.
    void move_mouse_away();

    // The controls; their object names are given in visual_controls.h.
    FanSlider& analog_output_slider() { return *c_.analog_output_slider; }
    QLabel& fan_drive_label() { return *c_.fan_drive_label; }
    LimitsGauge& limits_gauge() { return *c_.limits_gauge; }
    ui::HighlightLabel& channel_label(int channel) { return *c_.channel_labels.at(std::size_t(channel)); }
    InterruptLamp& interrupt_lamp(int channel) { return *c_.interrupt_lamps.at(std::size_t(channel)); }
    QPushButton& easy_setup_button() { return *c_.easy_setup_button; }
    StripChart& strip_chart() { return *c_.strip_chart; }
    QGroupBox& bargraph_frame() { return *c_.bargraph_frame; }
    QGroupBox& empty_frame() { return *c_.empty_frame; }
    VisualTimer& visual_timer() { return visual_timer_; }
    QLabel& no_answer_banner() { return *c_.no_answer_banner; }
    QPushButton& clear_status_button() { return *c_.clear_status_button; }
    const ChipMonitor& monitor() const { return monitor_; }
    const VisualState& state() const { return state_; }

public Q_SLOTS:
    // One tick now, on this thread: four register reads, then both temperatures onto the chart,
    // the bar and the lamps.
    void on_visual_timer_timeout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PointerSurface {
        QWidget* surface;
        void (VisualTab::*action)();
    };

    void connect_controls();
    void track_pointer_surfaces();
    void select_channel(int channel);
    void easy_setup();
    void write_fan_output(int value);
    void stop_register_panel_reading();
    void clear_interrupt_status_mode();
    void use_default_pointer();
    void use_custom_pointer();
    chip::Chip& chip();
    bool on_parallel_port() const;  // else the host SMBus
    void on_visual_timer_tick_read(const chip::Reading& reading);
    void on_chip_access(const chip::RegisterAccess& access);
    void run_easy_setup();
    void on_clear_status_clicked();
    void write_gauge_limits();
    void link_lost(const QString& reason);
    void link_answered();

    void on_channel_label_clicked(int channel);
    void on_channel_label_pointer_entered(int channel);
    void on_limits_gauge_pointer_moved();
    void on_limits_gauge_pointer_released();
    void on_analog_output_slider_value_dragged(int value);
    void on_analog_output_slider_value_released(int value);
    void on_analog_output_slider_valueChanged(int value);
    void on_easy_setup_clicked();

    chip::Chip* chip_ = nullptr;
    QString not_answering_since_;  // empty while the chip answers
    VisualControls c_;
    ChannelLabels labels_;
    Bargraph bargraph_;
    VisualTimer visual_timer_{this};  // "visual_timer": a child of the tab, found among its controls
    VisualState state_;
    std::atomic<int> gauge_channel_ = kInternal;  // selected_channel, for the ticks' reads
    ChipMonitor monitor_;
    std::vector<PointerSurface> pointer_surfaces_;
};

}  // namespace evalapp::visual
