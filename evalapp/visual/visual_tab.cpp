#include "visual/visual_tab.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QTime>
#include <array>
#include <utility>

#include "chip/acquisition.h"
#include "chip/chip_registers.h"
#include "chip/device_search.h"
#include "chip/link_error.h"
#include "chip/link_description.h"
#include "chip/search_texts.h"
#include "registers/read_write_tab.h"
#include "ui/form_pointer.h"
#include "ui/highlight_label.h"
#include "visual/fan_slider.h"
#include "visual/interrupt_lamp.h"
#include "visual/limits_gauge.h"
#include "visual/qcustomplot_include.h"
#include "visual/strip_chart.h"

namespace evalapp::visual {

namespace {

using chip::decode_temperature;
namespace reg = chip::reg;

constexpr int kVisualInterval = 1;  // ms

// What Easy Setup writes after starting the chip: both channels limited to 0 and 90 degrees,
// the fan off and every interrupt unmasked.
constexpr std::array<std::pair<uint8_t, uint8_t>, 6> kEasySetupWrites{{
    {reg::kExternalHigh, 90},
    {reg::kExternalLow, 0},
    {reg::kInternalHigh, 90},
    {reg::kInternalLow, 0},
    {reg::kAnalogOutput, 0},
    {reg::kInterruptMask, 0x00},
}};

// One tick's reads, in the order the display takes them: both temperatures, the shown channel's
// once more for the bar, then Interrupt Status. A tick reads no fan drive: the row's is 0.
chip::WatchRow read_tick(chip::Chip& chip, int gauge_channel) {
    const chip::TemperatureBytes temperatures = chip::read_temperatures(chip);
    chip.read(chip::channel_registers(gauge_channel).temperature);
    const uint8_t status = chip::read_interrupt_status(chip);
    chip::WatchRow row;
    row.values = chip::WatchValues{decode_temperature(temperatures.internal), decode_temperature(temperatures.external),
                                   0, status};
    return row;
}

// The bar's byte: the third read of a tick.
constexpr std::size_t kGaugeRead = 2;

}  // namespace

VisualTab::VisualTab(QWidget* parent)
    : QWidget(parent),
      c_(build_visual_controls(*this)),
      labels_(c_.channel_labels),
      bargraph_(*c_.limits_gauge, c_.interrupt_lamps),
      monitor_(c_.strip_chart->events()) {
    connect_controls();
    track_pointer_surfaces();
}

void VisualTab::connect_controls() {
    for (int channel = 0; channel < kChannelCount; ++channel) {
        ui::HighlightLabel* label = c_.channel_labels[std::size_t(channel)];
        connect(label, &ui::HighlightLabel::clicked, this, [this, channel] { on_channel_label_clicked(channel); });
        connect(label, &ui::HighlightLabel::pointer_entered, this,
                [this, channel] { on_channel_label_pointer_entered(channel); });
    }
    connect(c_.limits_gauge, &LimitsGauge::pointer_moved, this, &VisualTab::on_limits_gauge_pointer_moved);
    connect(c_.limits_gauge, &LimitsGauge::pointer_released, this, &VisualTab::on_limits_gauge_pointer_released);
    connect(c_.analog_output_slider, &FanSlider::value_dragged, this,
            &VisualTab::on_analog_output_slider_value_dragged);
    connect(c_.analog_output_slider, &FanSlider::value_released, this,
            &VisualTab::on_analog_output_slider_value_released);
    connect(c_.analog_output_slider, &QSlider::valueChanged, this, &VisualTab::on_analog_output_slider_valueChanged);
    on_analog_output_slider_valueChanged(c_.analog_output_slider->value());
    connect(c_.easy_setup_button, &QPushButton::clicked, this, &VisualTab::on_easy_setup_clicked);
    connect(c_.clear_status_button, &QPushButton::clicked, this, &VisualTab::on_clear_status_clicked);
    connect(&visual_timer_, &VisualTimer::tick_read, this, &VisualTab::on_visual_timer_tick_read);
    // The chart's picture says which chip it shows, and its limits.
    c_.strip_chart->set_picture_details([this] {
        const QString limits = QString::fromStdString(monitor_.limits_text());
        const QString link = chip_ ? chip::link_text(chip_->link()) : QString();
        return limits.isEmpty() ? link : link + QStringLiteral(", limits ") + limits;
    });
}

// The channel labels get no event when the pointer leaves them, so the surfaces around them
// take the hover look off; the lamps and the gauge set the pointer of their own.
void VisualTab::track_pointer_surfaces() {
    pointer_surfaces_ = {
        {c_.bargraph_frame, &VisualTab::move_mouse_away},
        {c_.empty_frame, &VisualTab::move_mouse_away},
        {&c_.strip_chart->plot(), &VisualTab::move_mouse_away},
        {c_.interrupt_lamps[0], &VisualTab::use_default_pointer},
        {c_.interrupt_lamps[1], &VisualTab::use_default_pointer},
        {c_.limits_gauge, &VisualTab::use_custom_pointer},
    };
    for (const PointerSurface& s : pointer_surfaces_) {
        s.surface->setMouseTracking(true);
        s.surface->installEventFilter(this);
    }
}

// A move over a widget placed on a surface (a label or lamp on the bargraph frame) passes
// on to the surface as well; only a move over the surface itself counts.
bool VisualTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseMove) return QWidget::eventFilter(watched, event);
    for (const PointerSurface& s : pointer_surfaces_) {
        if (s.surface != watched) continue;
        const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (!s.surface->childAt(position)) (this->*s.action)();
    }
    return QWidget::eventFilter(watched, event);
}

void VisualTab::use_default_pointer() { ui::use_default_pointer(this); }
void VisualTab::use_custom_pointer() { ui::use_custom_pointer(this); }

// The ticks stop, and those read are shown, while everything they feed is still there.
VisualTab::~VisualTab() {
    visual_timer_.set_chip(nullptr, {});
    if (chip_) chip_->observe_accesses(nullptr);
}

void VisualTab::set_chip(chip::Chip* chip) {
    if (chip_) chip_->observe_accesses(nullptr);
    chip_ = chip;
    visual_timer_.set_chip(chip_, [this](chip::Chip& c) { return read_tick(c, gauge_channel_); });
    if (chip_) chip_->observe_accesses([this](const chip::RegisterAccess& access) { on_chip_access(access); });
}

// The limit lines show what the chip sent or took: a channel's lines appear once its limits
// have been read (its label clicked, the register panel) or written; no tick reads them. The
// ticks' own reads, on the acquisition's worker, come as readings instead.
void VisualTab::on_chip_access(const chip::RegisterAccess& access) {
    if (QThread::currentThread() != thread()) return;
    // Ticks read temperatures many times a millisecond; only a limit that changed moves a line.
    if (const std::optional<int> channel = monitor_.access(access))
        c_.strip_chart->set_limits(*channel, monitor_.limits(*channel));
}

chip::Chip& VisualTab::chip() {
    return chip::chosen(chip_);
}

// Each of the program's own sequences holds the bus throughout: a tick comes before or after it.
void VisualTab::enter_visual_tab() {
    stop_register_panel_reading();
    const chip::BusLock bus = chip().lock_bus();
    ui::hover_label() = 1;
    bargraph_.show_lamps_for_mask(chip().read(reg::kInterruptMask));
    if (!state_.vis_tab_visited) {
        c_.strip_chart->reset_strip_chart();
        state_.selected_channel = kInternal;
        gauge_channel_ = kInternal;
        state_.vis_active_label = kInternal;
        labels_.label(kInternal).set_highlight(ui::Highlight::selected);
    }
    bargraph_.update_gauge(chip(), state_.selected_channel, true);
    state_.vis_tab_visited = true;
    if (chip::start_bit_set(chip()))
        c_.strip_chart->chip_started();
    else
        c_.strip_chart->clear_title();
    c_.analog_output_slider->setValue(chip().read(reg::kAnalogOutput));
}

// Continuous reading of the register panel stops while this tab is shown.
void VisualTab::stop_register_panel_reading() {
    for (registers::ReadWriteTab* panel : window()->findChildren<registers::ReadWriteTab*>())
        panel->stop_continuous_reading();
}

void VisualTab::clear_interrupt_status_mode() {
    for (registers::ReadWriteTab* panel : window()->findChildren<registers::ReadWriteTab*>())
        panel->clear_interrupt_status_mode();
}

void VisualTab::move_mouse_away() {
    use_default_pointer();
    labels_.pointer_left(ui::hover_label());
}

void VisualTab::on_channel_label_clicked(int channel) { select_channel(channel); }

void VisualTab::select_channel(int channel) {
    state_.vis_active_label = uint8_t(channel);
    state_.selected_channel = uint8_t(channel);
    labels_.click(channel);
    {
        const chip::BusLock bus = chip().lock_bus();
        gauge_channel_ = channel;
        bargraph_.update_gauge(chip(), channel, true);
    }
    visual_timer_.start(kVisualInterval);
}

void VisualTab::on_channel_label_pointer_entered(int channel) {
    use_custom_pointer();
    ui::hover_label() = int16_t(channel);
    labels_.pointer_entered(channel, state_.vis_active_label);
}

void VisualTab::on_visual_timer_timeout() { visual_timer_.tick_now(); }

// What a tick read goes onto the chart together, under one time stamp, once all of it came. One
// the chip did not answer puts nothing on the chart and the lamps go grey; the banner says since
// when, and the timer goes on trying.
void VisualTab::on_visual_timer_tick_read(const chip::Reading& reading) {
    if (!reading.row.values) return link_lost(QString::fromStdString(reading.row.reason));
    const chip::WatchValues& read = *reading.row.values;
    bargraph_.show_temperature(reading.accesses.at(kGaugeRead).value);
    bargraph_.show_interrupt_status(read.interrupt_status);
    const Tick tick{0.0,
                    {int8_t(read.internal_c), int8_t(read.external_c)},
                    monitor_.fan_drive().value_or(0),
                    read.interrupt_status};
    c_.strip_chart->add_tick(tick);
    monitor_.tick(tick, reading.row.time);  // an alarm is dated when it was read
    c_.clear_status_button->setEnabled(read.interrupt_status != 0);
    link_answered();
}

void VisualTab::link_lost(const QString& reason) {
    for (InterruptLamp* lamp : c_.interrupt_lamps) lamp->set_unknown();
    c_.clear_status_button->setEnabled(false);
    c_.strip_chart->add_tick(no_answer_tick(0.0));
    if (!not_answering_since_.isEmpty()) return;
    monitor_.link_lost(reason.toStdString());
    not_answering_since_ = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    QLabel& banner = *c_.no_answer_banner;
    banner.setText((chip_ ? chip::link_text(chip_->link()) : chip::kChipName) + QStringLiteral(" not answering since ") +
                   not_answering_since_ + QStringLiteral(": retrying"));
    banner.setToolTip(reason);
    banner.show();
    banner.raise();
}

void VisualTab::link_answered() {
    if (not_answering_since_.isEmpty()) return;
    not_answering_since_.clear();
    monitor_.link_restored();
    c_.no_answer_banner->hide();
}

// The parallel port writes at every step of a drag; the host SMBus, slower per transfer,
// once when the user lets go. So each medium writes a move through exactly one signal.
bool VisualTab::on_parallel_port() const { return chip_ && chip_->link().on_printer_port(); }

void VisualTab::on_limits_gauge_pointer_moved() {
    if (on_parallel_port()) write_gauge_limits();
}

void VisualTab::on_limits_gauge_pointer_released() {
    if (on_parallel_port()) return;
    write_gauge_limits();
    move_mouse_away();
}

// A write the chip did not take puts the pointers back where the chip's limits are.
void VisualTab::write_gauge_limits() {
    try {
        const chip::BusLock bus = chip().lock_bus();
        bargraph_.bargraph_move(chip(), state_.selected_channel);
    } catch (const chip::LinkError&) {
        const LimitPair& held = monitor_.limits(state_.selected_channel);
        if (held.low && held.high)
            bargraph_.show_limits({chip::encode_temperature(*held.low), chip::encode_temperature(*held.high)});
        throw;
    }
}

void VisualTab::on_analog_output_slider_value_dragged(int value) {
    if (on_parallel_port()) write_fan_output(value);
}

void VisualTab::on_analog_output_slider_value_released(int value) {
    if (on_parallel_port()) return;
    write_fan_output(value);
    move_mouse_away();
}

void VisualTab::on_analog_output_slider_valueChanged(int value) { c_.fan_drive_label->setText(fan_drive_text(value)); }

void VisualTab::write_fan_output(int value) { chip().write(reg::kAnalogOutput, uint8_t(value)); }

void VisualTab::on_easy_setup_clicked() { easy_setup(); }

// Easy Setup starts a new chart: history in no file is offered for export first. Its writes
// make one event, told when they are all done. The ticks read before it go onto the old chart;
// none is read while it runs.
void VisualTab::easy_setup() {
    if (!c_.strip_chart->may_discard_history(QStringLiteral("Easy Setup starts a new chart"))) return;
    const chip::BusLock bus = chip().lock_bus();
    visual_timer_.hand_on_pending();
    monitor_.easy_setup_started();
    try {
        run_easy_setup();
    } catch (...) {
        monitor_.easy_setup_failed();
        throw;
    }
    monitor_.easy_setup_done();
}

void VisualTab::run_easy_setup() {
    clear_interrupt_status_mode();
    c_.strip_chart->reset_strip_chart("reset: Easy Setup");
    chip::set_start_bit(chip());
    c_.strip_chart->chip_started();
    for (const auto& [address, value] : kEasySetupWrites) chip().write(address, value);
    c_.analog_output_slider->setValue(0);
    bargraph_.show_lamps_for_mask(0x00);  // everything is unmasked now
    state_.vis_active_label = kInternal;
    select_channel(kInternal);
    labels_.show_selected(kInternal);
}

// Write-1-to-clear: the bits the last tick found set.
void VisualTab::on_clear_status_clicked() {
    const uint8_t status = monitor_.last_status().value_or(0);
    if (status != 0) chip().write(reg::kInterruptStatus, status);
    c_.clear_status_button->setEnabled(false);
}

}  // namespace evalapp::visual
