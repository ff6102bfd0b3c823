/*
 * A widget that plots the temperatures and fan drive against time since the last reset. Ticks come
 * in through add_tick or add_tick_at, go into history_ and the recorder, and only ask for a
 * repaint. The single-shot timer folds many requests into one repaint_now, which rebuilds the
 * graphs for the time range shown and updates the legend, readout, view bar, event overlays and
 * panel. User drags and zooms reach view_ through on_time_axis_rangeChanged; ranges set by code
 * raise showing_range_ so that handler ignores them. exported_through_, recorded_from_ and
 * recorded_to_ count the ticks saved so far, which history_unsaved compares with the history's
 * size.
 */
#include "visual/strip_chart.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>
#include <cmath>

#include "visual/chart_export.h"
#include "visual/event_panel.h"
#include "visual/chart_preferences.h"
#include "visual/chart_view_bar.h"
#include "visual/csv_sidecar.h"
#include "visual/display_font.h"
#include "visual/qcustomplot_include.h"
#include "visual/trace_visibility.h"
#include "visual/value_axis.h"

namespace evalapp::visual {

namespace {

// Each entry holds the legend label prefix and pen colour for one trace, indexed by trace number:
// 0 internal, 1 external, 2 fan drive.
struct TraceStyle {
    const char* label;
    QColor colour;
};

const std::array<TraceStyle, kTraceCount> kTraces{{
    {"Internal Temperature =", QColor(200, 0, 0)},
    {"External Temperature =", QColor(0, 0, 200)},
    {"Fan Drive =", QColor(0, 140, 60)},
}};
// Channel overlays take the colours of the two temperature traces, so their marks match the lines.
const std::array<QColor, kChannelCount> kChannelColours{kTraces[0].colour, kTraces[1].colour};

const QString kTitle = QStringLiteral("Temperature");
const QString kStoppedNote = QStringLiteral("Chip stopped (START clear): the temperatures do not change");
const QString kReadoutHint = QStringLiteral("Point at the plot to read its values");
const QString kToolTip = QStringLiteral(
    "Turn the wheel over the plot to zoom its time axis, drag it to move back and forth in time;\n"
    "drag to the newest point, or press End or Now, to follow it again.\n"
    "Turn the wheel over the \u00B0C axis to zoom it, drag the axis to move it;\n"
    "F or Fit fits it to the data shown, Home or Full scale shows -128 to 127 \u00B0C.\n"
    "Click a legend entry to hide or show its trace. Right-click to export or record.");
const QString kEmptyHint = QStringLiteral(
    "Nothing plotted yet.\nClick \u201CInternal\u201D or \u201CExternal\u201D under Bargraph,\n"
    "or press Easy Setup, to start plotting.");
const QString kDegrees = QStringLiteral(" \u00B0C");
const QColor kStoppedColour(160, 0, 0);
// The full scale gives the default °C range and the ends of the dashed cursor line.
constexpr double kScaleMin = ValueView::kFullScale.lower;
constexpr double kScaleMax = ValueView::kFullScale.upper;
constexpr double kFineTimeSpan = 10.0;  // seconds: below this the time axis shows milliseconds

// insertRow moves later rows down. The tiny stretch factor gives the text row only the height it
// needs and leaves the rest to the plot.
QCPTextElement* text_row(QCustomPlot* plot, int row, const QString& text, const QFont& font) {
    plot->plotLayout()->insertRow(row);
    auto* element = new QCPTextElement(plot, text, font);
    plot->plotLayout()->addElement(row, 0, element);
    plot->plotLayout()->setRowStretchFactor(row, 0.001);
    return element;
}

// "h:mm:ss.mmm" of a number of seconds.
QString elapsed_text(double seconds) {
    // Negative times count as zero. For example, 3725.5 s is 3,725,500 ms, shown as "1:02:05.500".
    const auto ms = int64_t(std::llround(std::max(0.0, seconds) * 1000.0));
    return QStringLiteral("%1:%2:%3.%4")
        .arg(ms / 3'600'000)
        .arg(ms / 60'000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

}  // namespace

// The history keeps blocks of 16384 ticks, with 8 full blocks in memory besides the one filling.
// The order of the steps below matters. build_plot creates value_axis_ and traces_, which
// apply_preferences uses. build_buttons creates the labels and button that the status updates
// touch. reset_strip_chart comes last and uses all of them.
StripChart::StripChart(QWidget* parent)
    : QWidget(parent),
      plot_(new QCustomPlot(this)),
      history_(SampleStore::Options{16384, 8, new_spill_path()}),
      title_text_(kTitle) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The event list shares the height with the plot; the user moves the line between them.
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("chart_splitter"));
    splitter->setChildrenCollapsible(true);
    splitter->addWidget(plot_);
    event_panel_ = new EventPanel(events_, splitter);
    splitter->addWidget(event_panel_);
    // The plot gets four parts of the height for each one given to the event list.
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    auto* buttons = new QWidget(this);
    layout->addWidget(buttons);
    build_plot();
    overlays_ = std::make_unique<ChartOverlays>(*plot_, kChannelColours);
    build_buttons(buttons);
    apply_preferences();
    // Because the timer is single-shot and request_repaint only starts it when idle, ticks
    // arriving within one interval share a single repaint.
    repaint_timer_.setSingleShot(true);
    repaint_timer_.setTimerType(Qt::PreciseTimer);
    repaint_timer_.setInterval(kRepaintInterval);
    connect(&repaint_timer_, &QTimer::timeout, this, &StripChart::on_repaint_timer_timeout);
    reset_strip_chart();
}

StripChart::~StripChart() = default;

void StripChart::build_plot() {
    plot_->setToolTip(kToolTip);
    plot_->setFocusPolicy(Qt::ClickFocus);  // the view bar's keys work once the plot is clicked
    plot_->setMouseTracking(true);
    plot_->installEventFilter(this);
    // Nothing is drawn on the overlay layer: one paint buffer fewer to clear and blit each
    // replot, which is what a maximised chart on a 4K screen spends most of its time on.
    plot_->layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    plot_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Drag and wheel zoom act on the time axis only; the °C axis is handled by ValueAxis.
    plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    plot_->axisRect()->setRangeDrag(Qt::Horizontal);
    plot_->axisRect()->setRangeZoom(Qt::Horizontal);
    // The title goes in row 0, above the plot's axis rect.
    heading_ = text_row(plot_, 0, kTitle, display_font(10, true));
    // The legend gets a row of its own above the plot, so it never hides a trace.
    plot_->legend->setVisible(true);
    plot_->legend->setFont(display_font(7, false));
    plot_->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    plot_->legend->setWrap(2);  // the temperatures side by side, the fan drive below: it fits the designed size
    plot_->legend->setBorderPen(Qt::NoPen);
    // The legend must leave the axis rect's inset layout before it can be placed in a layout row
    // of its own.
    plot_->axisRect()->insetLayout()->take(plot_->legend);
    plot_->plotLayout()->insertRow(1);
    plot_->plotLayout()->addElement(1, 0, plot_->legend);
    plot_->plotLayout()->setRowStretchFactor(1, 0.001);
    // After the inserts at rows 0 and 1, the axis rect sits in row 2, so row 3 puts the readout
    // below the plot.
    readout_ = text_row(plot_, 3, kReadoutHint, display_font(7, false));
    readout_->setTextFlags(Qt::AlignLeft | Qt::AlignVCenter);
    auto ticker = QSharedPointer<QCPAxisTickerTime>::create();
    ticker->setTimeFormat(QStringLiteral("%h %m %s"));
    plot_->xAxis->setTicker(ticker);
    plot_->xAxis->setLabel(QStringLiteral("time since reset (h m s)"));
    plot_->yAxis->setLabel(QStringLiteral("\u00B0C"));
    for (QCPAxis* axis : {plot_->xAxis, plot_->yAxis}) {
        axis->setTickLabelFont(display_font(7, false));
        axis->setLabelFont(display_font(7, false));
    }
    plot_->yAxis->setRange(kScaleMin, kScaleMax);
    for (std::size_t t = 0; t < kTraceCount; ++t) {
        // Graph index equals trace number. The fan drive is drawn against the right axis, which
        // runs 0 to 255, and the temperatures against the °C axis.
        graphs_[t] = t == kFanTrace ? plot_->addGraph(plot_->xAxis, plot_->yAxis2) : plot_->addGraph();
        graphs_[t]->setPen(QPen(kTraces[t].colour, 1.0));
        graphs_[t]->setName(QString::fromLatin1(kTraces[t].label));
    }
    plot_->yAxis2->setRange(0, 255);
    plot_->yAxis2->setLabel(QStringLiteral("fan drive (0-255)"));
    plot_->yAxis2->setTickLabelFont(display_font(7, false));
    plot_->yAxis2->setLabelFont(display_font(7, false));
    // The vertical line marks the tick under the pointer; it stays hidden until the pointer is
    // over the plot.
    cursor_ = new QCPItemStraightLine(plot_);
    cursor_->setPen(QPen(Qt::gray, 0, Qt::DashLine));
    cursor_->setVisible(false);
    empty_hint_ = new QCPItemText(plot_);
    // Axis-rect ratio coordinates keep the hint centred whatever the axis ranges are.
    empty_hint_->position->setType(QCPItemPosition::ptAxisRectRatio);
    empty_hint_->position->setCoords(0.5, 0.5);
    empty_hint_->setText(kEmptyHint);
    empty_hint_->setFont(display_font(8, false));
    empty_hint_->setColor(Qt::darkGray);
    empty_hint_->setClipToAxisRect(false);
    value_axis_ = new ValueAxis(*plot_);
    // Choosing fit or full scale is saved as a preference, and apply_preferences reads it back at
    // the next start.
    connect(value_axis_, &ValueAxis::mode_chosen, this,
            [](ValueView::Mode mode) { save_fit_values(mode == ValueView::Mode::fit); });
    traces_ = new TraceVisibility(*plot_);
    // Hiding or showing a trace from the legend also updates the fan axis.
    connect(traces_, &TraceVisibility::toggled, this, &StripChart::show_fan_axis);
    // This catches every range change; the handler filters out changes made by code.
    connect(plot_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            &StripChart::on_time_axis_rangeChanged);
    connect(plot_, &QCustomPlot::mouseMove, this, &StripChart::on_plot_mouseMove);
    connect(plot_, &QWidget::customContextMenuRequested, this, &StripChart::on_plot_customContextMenuRequested);
}

void StripChart::build_buttons(QWidget* row) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* export_button = new QToolButton(row);
    export_button->setText(QStringLiteral("Export"));
    export_button->setObjectName(QStringLiteral("chart_export_button"));
    export_button->setToolTip(QStringLiteral("Save the ticks as CSV (full resolution) or the chart as PNG"));
    // With this popup mode, a click opens the menu at once.
    export_button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(export_button);
    connect(menu->addAction(QStringLiteral("Whole history as CSV...")), &QAction::triggered, this,
            &StripChart::on_export_csv_triggered);
    connect(menu->addAction(QStringLiteral("Shown stretch as CSV...")), &QAction::triggered, this,
            &StripChart::on_export_visible_csv_triggered);
    connect(menu->addAction(QStringLiteral("Chart as PNG...")), &QAction::triggered, this,
            &StripChart::on_export_png_triggered);
    export_button->setMenu(menu);
    record_button_ = new QToolButton(row);
    record_button_->setObjectName(QStringLiteral("chart_record_button"));
    record_button_->setText(QStringLiteral("Record"));
    record_button_->setCheckable(true);
    record_button_->setToolTip(QStringLiteral("Write every tick to a CSV file as it is read"));
    connect(record_button_, &QToolButton::toggled, this, &StripChart::on_record_toggled);
    record_status_ = new QLabel(row);
    record_status_->setObjectName(QStringLiteral("chart_record_status"));
    record_status_->setFont(display_font(7, false));
    record_status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // a long name may not widen the row
    // This action is added after the other three, so it appears last in the menu.
    connect(menu->addAction(QStringLiteral("Chart as PNG at a chosen size...")), &QAction::triggered, this,
            &StripChart::on_export_png_sized_triggered);
    view_bar_ = new ChartViewBar(*this, row);
    connect(view_bar_, &ChartViewBar::now_requested, this, &StripChart::follow_now);
    // Fit and full scale redraw at once instead of waiting for a repaint.
    connect(view_bar_, &ChartViewBar::fit_requested, this, [this] {
        value_axis_->fit();
        plot_->replot();
    });
    connect(view_bar_, &ChartViewBar::full_scale_requested, this, [this] {
        value_axis_->show_full_scale();
        plot_->replot();
    });
    layout->addWidget(export_button);
    layout->addWidget(record_button_);
    layout->addWidget(view_bar_);
    layout->addWidget(record_status_, 1);
    memory_only_ = new QLabel(row);
    memory_only_->setObjectName(QStringLiteral("chart_memory_only"));
    memory_only_->setFont(display_font(7, false));
    memory_only_->setStyleSheet(QStringLiteral("color: #b00000"));
    memory_only_->setTextFormat(Qt::PlainText);  // the reason names a path
    // The label stays hidden until a spill fails.
    memory_only_->hide();
    layout->addWidget(memory_only_);
    show_recording_status();
}

// Counts seconds from the clock_.start() in reset_strip_chart.
double StripChart::seconds_now() const { return double(clock_.nsecsElapsed()) * 1e-9; }

// The caller's time is replaced by chart time; add_tick_at keeps whatever time it is given.
void StripChart::add_tick(Tick tick) {
    tick.time = seconds_now();
    add_tick_at(tick);
}

void StripChart::add_tick_at(const Tick& tick) {
    history_.append(tick);
    // The label is refreshed only when its visibility disagrees with the store: a failure while it
    // is hidden, or no failure while it is shown.
    if (history_.store().spill_failed() == memory_only_->isHidden()) show_history_storage();
    // The tick recorded is the newest one as the store holds it, not the argument.
    recorder_.record(*history_.store().last());
    // While recording, recorded_to_ keeps up with the size, so history_unsaved sees the recording
    // covering the newest tick.
    if (recorder_.recording()) recorded_to_ = history_.size();
    request_repaint();
}

// Values outside the int8 range are clamped, so 150 becomes 127 and −200 becomes −128. Fan drive
// and status stay 0, and the tick counts as answered.
void StripChart::add_tick_at(double seconds, int internal, int external) {
    const auto byte = [](int celsius) { return int8_t(std::clamp(celsius, -128, 127)); };
    add_tick_at(Tick{seconds, {byte(internal), byte(external)}});
}

// The three view settings go back to 0, 100 and 0: no scroll offset (following the newest
// point), a zoom of 100 % (the default span), and the time origin at zero.
void StripChart::reset_strip_chart(std::string_view mark) {
    // The history and the recorder get the same origin, so their wall-clock times agree.
    const auto origin = TickHistory::Clock::now();
    clock_.start();
    history_.clear(origin);
    show_history_storage();
    recorder_.chart_reset(origin, mark);
    // Nothing of the new history counts as exported or recorded yet.
    exported_through_ = recorded_from_ = recorded_to_ = 0;
    view_.reset();
    value_axis_->reset();
    request_repaint();
}

// Example: with 100 ticks, an export through 40 and a recording from 30 to 100, the recording
// covers the rest, so nothing is unsaved. If the recording stopped at 90, ticks 90 to 99 are
// unsaved. With no export and no recording, any tick is unsaved.
bool StripChart::history_unsaved() const {
    const uint64_t size = history_.size();
    if (exported_through_ >= size) return false;
    // One gap at most: after the export, before the recording or after it.
    return !(recorded_from_ <= exported_through_ && recorded_to_ >= size);
}

void StripChart::show_fan_trace(bool shown) {
    traces_->set_shown(kFanTrace, shown);
    show_fan_axis();
}

// The fan drive's axis is there while its trace is.
void StripChart::show_fan_axis() {
    plot_->yAxis2->setVisible(fan_trace_shown());
    request_repaint();
}

// Whether the fan trace is shown is read from its graph's visibility.
bool StripChart::fan_trace_shown() const { return graphs_[kFanTrace]->visible(); }

// The display setting for a chip that is not converting: a note in place of the title.
void StripChart::clear_title() {
    title_text_.clear();
    stopped_ = true;
    update_heading();
}

void StripChart::chip_started() {
    stopped_ = false;
    update_heading();
}

// The stopped note is drawn in dark red at 8 points; the title is black at 10.
void StripChart::update_heading() {
    heading_->setText(stopped_ ? kStoppedNote : title_text_);
    heading_->setTextColor(stopped_ ? kStoppedColour : Qt::black);
    heading_->setFont(display_font(stopped_ ? 8 : 10, true));
    request_repaint();
}

QString StripChart::heading() const { return heading_->text(); }
QString StripChart::trace_label(int trace) const { return graphs_.at(std::size_t(trace))->name(); }
QString StripChart::readout() const { return readout_->text(); }

// The first request sets when the repaint happens; later requests before then join it.
void StripChart::request_repaint() {
    if (!repaint_timer_.isActive()) repaint_timer_.start();
}

void StripChart::on_repaint_timer_timeout() { repaint_now(); }

// Stopping the timer cancels a pending repaint when this runs directly. follow_newest must come
// first, because set_graph_data, the readout and the overlays all read the axis range it sets.
void StripChart::repaint_now() {
    repaint_timer_.stop();
    if (view_.following()) follow_newest();
    set_graph_data();
    update_legend();
    show_recording_status();
    value_axis_->refit();
    empty_hint_->setVisible(history_.size() == 0);
    refresh_readout();
    show_view_state();
    const QCPRange range = plot_->xAxis->range();
    overlays_->show_events(events_, history_.origin(), range.lower, range.upper);
    event_panel_->refresh();
    plot_->replot();
}

// Before the first layout the axis rect may have no width; the widget's width is used then, and at
// least 1 column always.
int StripChart::plot_columns() const {
    const int width = plot_->axisRect()->width();
    return std::max(1, width > 0 ? width : this->width());
}

void StripChart::set_graph_data() {
    const QCPRange range = plot_->xAxis->range();
    const int columns = plot_columns();
    drawn_ = window_points(history_.store(), history_.pyramid(), range.lower, range.upper, columns);
    for (std::size_t t = 0; t < kTraceCount; ++t) {
        const TracePoints& points = drawn_.traces[t];
        QVector<QCPGraphData> data(qsizetype(points.time.size()));
        for (std::size_t i = 0; i < points.time.size(); ++i) data[qsizetype(i)] = {points.time[i], points.value[i]};
        // Passing true tells QCustomPlot that the points are already in time order, so it does not
        // sort them.
        graphs_[t]->data()->set(data, true);
        // Few enough real points to tell apart: each one is marked.
        const bool marked = drawn_.full_resolution && int(points.time.size()) * 4 <= columns;
        graphs_[t]->setScatterStyle(marked ? QCPScatterStyle(QCPScatterStyle::ssDisc, 3) : QCPScatterStyle());
        // A summary is a min-max stroke per pixel column, which smoothing cannot improve but
        // makes slower to draw on a large window.
        graphs_[t]->setAntialiased(drawn_.full_resolution);
    }
}

// Each label carries the newest value, such as "Internal Temperature = 25 °C". The fan drive has
// no unit, an unanswered tick shows "no answer", and with no ticks the bare label stays.
void StripChart::update_legend() {
    const std::optional<Tick> last = history_.store().last();
    for (int t = 0; t < kTraceCount; ++t) {
        const QString label = QString::fromLatin1(kTraces[std::size_t(t)].label);
        const QString unit = t == kFanTrace ? QString() : kDegrees;
        graphs_[std::size_t(t)]->setName(!last             ? label
                                         : last->answered ? label + QLatin1Char(' ') + QString::number(last->value(t)) + unit
                                                           : label + QStringLiteral(" no answer"));
    }
}

// view_ chooses the range from the first and newest times. showing_range_ keeps the range handler
// from taking this as a user move.
void StripChart::follow_newest() {
    const SampleStore& store = history_.store();
    const double first = store.first_time().value_or(0.0);
    const double newest = store.empty() ? 0.0 : store.last()->time;
    const TimeRange range = view_.following_range(first, newest);
    showing_range_ = true;
    plot_->xAxis->setRange(range.lower, range.upper);
    showing_range_ = false;
    update_time_format();
}

// The centre is kept and the span widened to at least TimeView::kMinSpan, so a call with from
// equal to to still shows a range. view_ then learns of the new range against the newest tick's
// time, and the chart repaints at once.
void StripChart::show_time_range(double from, double to) {
    const double middle = (from + to) / 2.0, span = std::max(to - from, TimeView::kMinSpan);
    showing_range_ = true;
    plot_->xAxis->setRange(middle - span / 2.0, middle + span / 2.0);
    showing_range_ = false;
    const std::optional<Tick> last = history_.store().last();
    view_.show(TimeRange{middle - span / 2.0, middle + span / 2.0}, last ? last->time : 0.0);
    update_time_format();
    repaint_now();
}

// Spans under ten seconds get milliseconds on the ticks. The ticker is only touched when the
// format actually changes.
void StripChart::update_time_format() {
    const auto ticker = plot_->xAxis->ticker().dynamicCast<QCPAxisTickerTime>();
    const QString format = plot_->xAxis->range().size() < kFineTimeSpan ? QStringLiteral("%h %m %s.%z")
                                                                         : QStringLiteral("%h %m %s");
    if (ticker && ticker->timeFormat() != format) ticker->setTimeFormat(format);
}

// A range narrower than TimeView::kMinSpan is widened around its centre, and the handler returns
// until the widened range arrives. view_.user_moved then gets the range and the newest time to
// decide whether the view still follows.
void StripChart::on_time_axis_rangeChanged(const QCPRange& range) {
    if (showing_range_) return;
    if (range.size() < TimeView::kMinSpan) {
        plot_->xAxis->setRange(range.center(), TimeView::kMinSpan, Qt::AlignCenter);
        return;  // the call above comes back here with the span allowed
    }
    const std::optional<Tick> last = history_.store().last();
    view_.user_moved(TimeRange{range.lower, range.upper}, last ? last->time : 0.0);
    update_time_format();
    request_repaint();
}

void StripChart::on_plot_mouseMove(QMouseEvent* event) {
    // Only moves inside the axis rect count. The pixel position is kept so refresh_readout can
    // re-read under the same spot when the view moves.
    if (!plot_->axisRect()->rect().contains(event->position().toPoint())) return;
    pointer_x_ = event->position().x();
    show_readout_at(plot_->xAxis->pixelToCoord(event->position().x()));
}

// The time is the history's origin in milliseconds plus the rounded offset, so 2.5 s after the
// origin is 2500 ms later.
QDateTime StripChart::wall_clock_at(double seconds) const {
    const auto since_epoch = history_.origin().time_since_epoch();
    const qint64 origin_ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    return QDateTime::fromMSecsSinceEpoch(origin_ms + qint64(std::llround(seconds * 1000.0)));
}

void StripChart::show_readout_at(double seconds) {
    place_readout(seconds);
    // A queued replot folds a burst of mouse moves into one redraw.
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void StripChart::place_readout(double seconds) {
    // When no tick is found, the readout and cursor stay as they were.
    const std::optional<Tick> tick = nearest_tick(history_.store(), seconds);
    if (!tick) return;
    const QDateTime wall = wall_clock_at(tick->time);
    const QString when = wall.toString(QStringLiteral("HH:mm:ss.zzz")) + QStringLiteral(" (") + elapsed_text(tick->time) +
                         QStringLiteral(")");
    readout_->setText(!tick->answered ? when + QStringLiteral("   no answer")
                                      : when + QStringLiteral("   Internal ") + QString::number(tick->celsius[0]) +
                                            kDegrees + QStringLiteral("   External ") +
                                            QString::number(tick->celsius[1]) + kDegrees + QStringLiteral("   Fan ") +
                                            QString::number(tick->fan_drive));
    // Two points at the same time make the straight line vertical.
    cursor_->point1->setCoords(tick->time, kScaleMin);
    cursor_->point2->setCoords(tick->time, kScaleMax);
    // The line shows only while its tick is within the time range shown.
    cursor_->setVisible(plot_->xAxis->range().contains(tick->time));
}

// The view moved: the readout follows what is now under a pointer that stayed where it was;
// without a pointer, the dashed line goes once its tick is out of sight.
void StripChart::refresh_readout() {
    if (pointer_x_) return place_readout(plot_->xAxis->pixelToCoord(*pointer_x_));
    if (cursor_->visible() && !plot_->xAxis->range().contains(cursor_->point1->coords().x())) cursor_->setVisible(false);
}

bool StripChart::cursor_shown() const { return cursor_->visible(); }
bool StripChart::empty_hint_shown() const { return empty_hint_->visible(); }

// A paused view shows the wall-clock time of the right edge of the plot.
void StripChart::show_view_state() {
    if (view_.following())
        view_bar_->show_following();
    else
        view_bar_->show_paused_at(wall_clock_at(plot_->xAxis->range().upper));
}

// repaint_now sees the view following again and moves the range to the newest point.
void StripChart::follow_now() {
    view_.follow();
    repaint_now();
}

// Fit, hidden traces and the fan axis are applied in that order, so the axis matches the fan
// trace's preference.
void StripChart::apply_preferences() {
    const ChartPreferences preferences = load_chart_preferences();
    if (preferences.fit_values) value_axis_->fit();
    for (int trace : preferences.hidden_traces) traces_->set_shown(trace, false);
    show_fan_axis();
}

bool StripChart::eventFilter(QObject* watched, QEvent* event) {
    // When the pointer leaves, the kept position is forgotten and the hint returns. The event
    // still goes on to the base class.
    if (watched == plot_ && event->type() == QEvent::Leave) {
        pointer_x_.reset();
        cursor_->setVisible(false);
        readout_->setText(kReadoutHint);
        plot_->replot(QCustomPlot::rpQueuedReplot);
    }
    return QWidget::eventFilter(watched, event);
}

// Only when both the CSV and its sidecar are written does the whole history count as exported.
bool StripChart::export_csv(const QString& path) {
    const uint64_t size = history_.size();
    if (!save_ticks_csv(history_, 0, size, path) || !write_sidecar(path, wall_clock_at(0.0))) return false;
    exported_through_ = size;
    return true;
}

// Exporting the stretch shown leaves exported_through_ alone, so history_unsaved is unaffected.
bool StripChart::export_visible_csv(const QString& path) {
    const QCPRange range = plot_->xAxis->range();
    return save_ticks_csv_between(history_, range.lower, range.upper, path) && write_sidecar(path, wall_clock_at(0.0));
}

// Without a picture_details_ callback, the sidecar gets empty details.
bool StripChart::write_sidecar(const QString& csv_path, const QDateTime& time_zero) const {
    return write_csv_sidecar(csv_path, picture_details_ ? picture_details_() : QString(), time_zero);
}

// If the sidecar fails, the recorder is stopped again and the call reports failure. The sidecar's
// time zero is the start of recording, while exports use the chart's time zero.
bool StripChart::start_recording(const QString& path) {
    const QDateTime now = QDateTime::currentDateTime();
    bool started = recorder_.start(path.toStdString(), history_.origin());
    if (started && !write_sidecar(path, now)) {
        recorder_.stop();
        started = false;
    }
    // The recording covers ticks from the current size on; add_tick_at moves recorded_to_ as ticks
    // arrive.
    if (started) recorded_from_ = recorded_to_ = history_.size();
    show_recording_status();
    return started;
}

void StripChart::stop_recording() {
    recorder_.stop();
    show_recording_status();
}

QString StripChart::recording_status() const {
    const QString name = QFileInfo(QString::fromStdString(recorder_.path())).fileName();
    if (recorder_.recording())
        return QStringLiteral("\u25CF Recording to %1: %2 ticks").arg(name).arg(recorder_.rows());
    if (recorder_.failed()) return QStringLiteral("Recording stopped: could not write %1").arg(name);
    return QStringLiteral("Not recording");
}

// Older ticks normally go to a file; when it cannot be written they stay in memory, which then
// grows with the run, and the user is told so before memory runs short.
void StripChart::show_history_storage() {
    const std::string& problem = history_.store().spill_problem();
    memory_only_->setVisible(!problem.empty());
    // The text is set even when the label is hidden, and it is empty of a reason while spilling
    // works.
    memory_only_->setText(QStringLiteral("History in memory only: ") + QString::fromStdString(problem));
    memory_only_->setToolTip(QStringLiteral("Older ticks stay in memory, which grows as the run goes on; "
                                            "Record or export to keep them in a file"));
}

// The button follows the recorder, which stops by itself when a write fails.
void StripChart::show_recording_status() {
    record_status_->setText(recording_status());
    record_status_->setStyleSheet(recorder_.recording() || recorder_.failed() ? QStringLiteral("color: #b00000")
                                                                              : QString());
    if (record_button_->isChecked() != recorder_.recording()) {
        // The blocker keeps toggled from reaching on_record_toggled, which would otherwise start
        // or stop recording again.
        const QSignalBlocker quiet(record_button_);
        record_button_->setChecked(recorder_.recording());
    }
}

}  // namespace evalapp::visual
