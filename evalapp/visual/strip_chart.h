#pragma once
// The strip chart: the internal and external temperature over time on a fixed scale of -128
// to 127, under the title "Temperature", with a time axis in hours, minutes and seconds since
// the last reset. Points arrive at every visual tick; the chart repaints at most about 60
// times a second. Its time axis zooms with the wheel and drags with the mouse; its context
// menu exports the traces as CSV and the chart as PNG.

#include <QTimer>
#include <QWidget>
#include <array>

#include "visual/sample_clock.h"
#include "visual/time_view.h"
#include "visual/trace_history.h"

class QCustomPlot;
class QCPGraph;
class QCPRange;
class QCPTextElement;

namespace evalapp::visual {

class StripChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTraceCount = 2;
    static constexpr int kRepaintInterval = 17;  // ms: at most about 60 repaints a second

    explicit StripChart(QWidget* parent = nullptr);

    // Adds a point in degrees to trace 0 (internal) or 1 (external), at the chart's own time.
    void add_point(int trace, double celsius);
    // The same at a given time in seconds since the reset (times must not go back).
    void add_point_at(int trace, double seconds, double celsius);

    // Clears both traces, restarts the time axis at zero and restores the default view.
    void reset_strip_chart();
    // Monitoring is not running: the title goes and the traces are drawn dotted.
    void clear_title();

    QString title() const;
    Qt::PenStyle trace_style() const;
    QString trace_label(int trace) const;  // as the legend shows it
    const TraceHistory& history(int trace) const { return histories_.at(std::size_t(trace)); }
    const TimeView& view() const { return view_; }
    QCustomPlot& plot() { return *plot_; }

    // Brings the plot up to date with the traces and replots it; the repaint timer calls it.
    void repaint_now();
    bool repaint_pending() const { return repaint_timer_.isActive(); }

    bool export_csv(const QString& path) const;
    bool export_png(const QString& path);

private:
    void build_plot();
    void add_trace_graphs(int trace);
    void request_repaint();
    void sync_trace(int trace);
    void sync_recent(int trace);
    void show_time_range();
    double newest_time() const;
    void on_repaint_timer_timeout();
    void on_time_axis_rangeChanged(const QCPRange& range);
    void on_plot_customContextMenuRequested(const QPoint& position);
    void on_export_csv_triggered();
    void on_export_png_triggered();

    QCustomPlot* plot_ = nullptr;
    QCPTextElement* title_ = nullptr;
    std::array<QCPGraph*, kTraceCount> recent_graphs_{};
    std::array<QCPGraph*, kTraceCount> old_graphs_{};  // the folded older part, not in the legend
    std::array<TraceHistory, kTraceCount> histories_;
    std::array<uint64_t, kTraceCount> synced_{};         // points of each trace already plotted
    std::array<uint64_t, kTraceCount> old_revision_{};  // of the folded part plotted
    SampleClock clock_;
    TimeView view_;
    QTimer repaint_timer_;
    bool showing_range_ = false;  // the chart itself is moving the time axis
};

}  // namespace evalapp::visual
