#pragma once
// The strip chart: the internal and external temperature over time on a fixed scale of -128
// to 127 °C, under the title "Temperature", with a time axis in hours, minutes and seconds
// since the last reset that starts at the first point. Every tick since the reset is kept
// (TickHistory); the plot draws the visible stretch from its min/max summary, so it shows the
// real points when zoomed in. The wheel zooms the time axis, a drag moves along it; a cursor
// readout gives the time and both values under the pointer. The legend sits above the plot;
// a click on an entry hides or shows its trace. The temperature axis zooms on its own
// (ValueAxis). Below the plot, buttons export CSV or PNG and record every tick to a CSV file
// as it comes, and the view bar tells whether the chart follows the newest reading. Over the
// traces, each channel's limits as dashed lines and the events as markers; under the chart,
// the event list. A tick the chip did not answer is a gap in every trace.

#include <QElapsedTimer>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string_view>
#include <functional>
#include <optional>

#include "visual/chart_overlays.h"
#include "visual/event_log.h"
#include "visual/history_window.h"
#include "visual/tick_history.h"
#include "visual/tick_recorder.h"
#include "visual/time_view.h"

class QCustomPlot;
class QDateTime;
class QCPGraph;
class QCPItemStraightLine;
class QCPItemText;
class QCPRange;
class QCPTextElement;
class QLabel;
class QMenu;
class QMouseEvent;
class QToolButton;

namespace evalapp::visual {

class EventPanel;
class ChartViewBar;
class TraceVisibility;
class ValueAxis;

class StripChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRepaintInterval = 17;  // ms: at most about 60 repaints a second

    explicit StripChart(QWidget* parent = nullptr);
    ~StripChart() override;

    // One tick, stamped now (its own time is not used).
    void add_tick(Tick tick);
    // A tick at its own time in seconds since the reset (times must not go back).
    void add_tick_at(const Tick& tick);
    void add_tick_at(double seconds, int internal, int external);
    // Seconds since the reset, now.
    double seconds_now() const;

    // Clears the traces, restarts the time axis at zero and restores the default view. A
    // recording goes on, with a row marked `mark` (in its status column) where the reset was.
    void reset_strip_chart(std::string_view mark = "reset");
    // True when some ticks since the reset are in no file: neither exported whole nor recorded.
    bool history_unsaved() const;
    // Before `what` throws the history away: asks when it is unsaved, offering to export it
    // first. True when the caller may go on.
    bool may_discard_history(const QString& what);

    // The fan drive as a third trace, on an axis of its own at the right (0-255).
    void show_fan_trace(bool shown);
    bool fan_trace_shown() const;
    // Limit lines of a channel, as the chip holds them.
    void set_limits(int channel, const LimitPair& limits) { overlays_->set_limits(channel, limits); }
    const ChartOverlays& overlays() const { return *overlays_; }
    EventLog& events() { return events_; }
    EventPanel& event_panel() { return *event_panel_; }
    // The chip is not converting: the title goes and a note says the chip is stopped.
    void clear_title();
    // START is set: the note goes (the title stays as it is).
    void chip_started();

    QString title() const { return title_text_; }
    bool stopped_note_shown() const { return stopped_; }
    QString heading() const;  // what the title row shows: the title or the stopped note
    QString trace_label(int trace) const;  // as the legend shows it
    QString readout() const;               // the cursor readout under the plot
    const TickHistory& history() const { return history_; }
    const TimeView& view() const { return view_; }
    const WindowPoints& drawn() const { return drawn_; }
    QCustomPlot& plot() { return *plot_; }
    ValueAxis& value_axis() { return *value_axis_; }
    TraceVisibility& traces() { return *traces_; }
    ChartViewBar& view_bar() { return *view_bar_; }
    bool empty_hint_shown() const;  // how plotting starts, while there is nothing to plot
    bool cursor_shown() const;      // the dashed line at the readout's tick

    // Brings the plot up to date and replots it; the repaint timer calls it.
    void repaint_now();
    bool repaint_pending() const { return repaint_timer_.isActive(); }
    // Shows [from, to] and stops following the newest point.
    void show_time_range(double from, double to);
    // The readout for the pointer at `seconds` on the time axis.
    void show_readout_at(double seconds);
    // Back to the newest point, following it.
    void follow_now();

    // What the picture's title line says after the date: the link, the limits.
    using PictureDetails = std::function<QString()>;
    void set_picture_details(PictureDetails details) { picture_details_ = std::move(details); }
    QString picture_title() const;

    bool export_csv(const QString& path);          // the whole history; it counts as saved
    bool export_visible_csv(const QString& path);  // the stretch the plot shows
    // At the screen's pixel ratio, or `pixels` big; without the hints meant for the screen.
    bool export_png(const QString& path, QSize pixels = {});
    bool start_recording(const QString& path);
    void stop_recording();
    const TickRecorder& recorder() const { return recorder_; }
    QString recording_status() const;
    // The "history in memory only" line, which names why the spill file failed; hidden while
    // the history goes to its file.
    const QLabel& memory_only_label() const { return *memory_only_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_plot();
    void build_buttons(QWidget* row);
    void fill_menu(QMenu& menu);
    void request_repaint();
    void set_graph_data();
    void update_legend();
    void update_heading();
    void update_time_format();
    void show_recording_status();
    void show_history_storage();
    void follow_newest();
    int plot_columns() const;
    void place_readout(double seconds);
    void refresh_readout();
    void show_view_state();
    void apply_preferences();
    QDateTime wall_clock_at(double seconds) const;
    void on_repaint_timer_timeout();
    void on_time_axis_rangeChanged(const QCPRange& range);
    void on_plot_mouseMove(QMouseEvent* event);
    void on_plot_customContextMenuRequested(const QPoint& position);
    void show_fan_axis();
    bool write_sidecar(const QString& csv_path, const QDateTime& time_zero) const;
    void on_export_csv_triggered();
    bool save_history_as();
    void on_export_visible_csv_triggered();
    void on_export_png_triggered();
    void on_export_png_sized_triggered();
    void on_record_toggled(bool on);

    QCustomPlot* plot_ = nullptr;
    QCPTextElement* heading_ = nullptr;
    QCPTextElement* readout_ = nullptr;
    QCPItemStraightLine* cursor_ = nullptr;
    QCPItemText* empty_hint_ = nullptr;
    ValueAxis* value_axis_ = nullptr;
    TraceVisibility* traces_ = nullptr;
    ChartViewBar* view_bar_ = nullptr;
    std::optional<double> pointer_x_;  // where the pointer rests over the plot, in pixels
    PictureDetails picture_details_;
    std::array<QCPGraph*, kTraceCount> graphs_{};
    EventLog events_;
    std::unique_ptr<ChartOverlays> overlays_;
    EventPanel* event_panel_ = nullptr;
    uint64_t exported_through_ = 0;  // ticks [0, this) were exported whole
    uint64_t recorded_from_ = 0;     // ticks [recorded_from_, recorded_to_) were recorded
    uint64_t recorded_to_ = 0;
    QToolButton* record_button_ = nullptr;
    QLabel* record_status_ = nullptr;
    QLabel* memory_only_ = nullptr;  // shown while the history cannot go to its spill file
    TickHistory history_;
    TickRecorder recorder_;
    WindowPoints drawn_;
    QElapsedTimer clock_;  // seconds since the reset
    TimeView view_;
    QTimer repaint_timer_;
    QString title_text_;
    bool stopped_ = false;
    bool showing_range_ = false;  // the chart itself is moving the time axis
};

}  // namespace evalapp::visual
