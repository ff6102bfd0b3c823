#include "visual/strip_chart.h"

#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>
#include <QTextStream>
#include <QVBoxLayout>
#include "visual/qcustomplot_include.h"

#include "visual/chart_export.h"

namespace evalapp::visual {

namespace {

struct TraceStyle {
    const char* label;
    QColor colour;
};

const std::array<TraceStyle, StripChart::kTraceCount> kTraces{{
    {"Internal Temperature =", QColor(200, 0, 0)},
    {"External Temperature =", QColor(0, 0, 200)},
}};

const QString kTitle = QStringLiteral("Temperature");
const QString kToolTip = QStringLiteral("Drag the arrows at the edges of this graph to zoom in and out");
constexpr double kScaleMin = -128.0;
constexpr double kScaleMax = 127.0;
// The display setting that marks a chip that was not converting: the traces' pen style 3.
constexpr Qt::PenStyle kStoppedStyle = Qt::DotLine;

QFont chart_font(double points, bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QVector<QCPGraphData> graph_data(const std::vector<TracePoint>& points) {
    QVector<QCPGraphData> data;
    data.reserve(qsizetype(points.size()));
    for (const TracePoint& p : points) data.append(QCPGraphData(p.time, p.value));
    return data;
}

}  // namespace

StripChart::StripChart(QWidget* parent) : QWidget(parent), plot_(new QCustomPlot(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plot_);
    build_plot();
    repaint_timer_.setSingleShot(true);
    repaint_timer_.setTimerType(Qt::PreciseTimer);
    repaint_timer_.setInterval(kRepaintInterval);
    connect(&repaint_timer_, &QTimer::timeout, this, &StripChart::on_repaint_timer_timeout);
    reset_strip_chart();
}

void StripChart::build_plot() {
    plot_->setToolTip(kToolTip);
    plot_->setMouseTracking(true);
    plot_->setContextMenuPolicy(Qt::CustomContextMenu);
    plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    plot_->axisRect()->setRangeDrag(Qt::Horizontal);
    plot_->axisRect()->setRangeZoom(Qt::Horizontal);
    plot_->plotLayout()->insertRow(0);
    title_ = new QCPTextElement(plot_, kTitle, chart_font(10, true));
    plot_->plotLayout()->addElement(0, 0, title_);
    auto ticker = QSharedPointer<QCPAxisTickerTime>::create();
    ticker->setTimeFormat(QStringLiteral("%h %m %s"));
    plot_->xAxis->setTicker(ticker);
    plot_->xAxis->setTickLabelFont(chart_font(7, false));
    plot_->yAxis->setTickLabelFont(chart_font(7, false));
    plot_->yAxis->setRange(kScaleMin, kScaleMax);
    plot_->legend->setVisible(true);
    plot_->legend->setFont(chart_font(7, false));
    plot_->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignLeft | Qt::AlignTop);
    for (int trace = 0; trace < kTraceCount; ++trace) add_trace_graphs(trace);
    connect(plot_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            &StripChart::on_time_axis_rangeChanged);
    connect(plot_, &QWidget::customContextMenuRequested, this, &StripChart::on_plot_customContextMenuRequested);
}

void StripChart::add_trace_graphs(int trace) {
    const std::size_t t = std::size_t(trace);
    old_graphs_[t] = plot_->addGraph();
    old_graphs_[t]->removeFromLegend();
    recent_graphs_[t] = plot_->addGraph();
    for (QCPGraph* graph : {old_graphs_[t], recent_graphs_[t]}) graph->setPen(QPen(kTraces[t].colour, 1.0));
    recent_graphs_[t]->setName(QString::fromLatin1(kTraces[t].label));
}

void StripChart::add_point(int trace, double celsius) { add_point_at(trace, clock_.stamp(trace), celsius); }

void StripChart::add_point_at(int trace, double seconds, double celsius) {
    histories_.at(std::size_t(trace)).append(seconds, celsius);
    request_repaint();
}

// The three view settings go back to 0, 100 and 0: no scroll offset (following the newest
// point), a zoom of 100 % (the default span), and the time origin at zero.
void StripChart::reset_strip_chart() {
    for (std::size_t t = 0; t < histories_.size(); ++t) {
        histories_[t].clear();
        recent_graphs_[t]->data()->clear();
        old_graphs_[t]->data()->clear();
        synced_[t] = 0;
        old_revision_[t] = histories_[t].decimated_revision();
    }
    clock_.restart();
    view_.reset();
    request_repaint();
}

void StripChart::clear_title() {
    title_->setText(QString());
    for (std::size_t t = 0; t < histories_.size(); ++t)
        for (QCPGraph* graph : {old_graphs_[t], recent_graphs_[t]}) {
            QPen pen = graph->pen();
            pen.setStyle(kStoppedStyle);
            graph->setPen(pen);
        }
    request_repaint();
}

QString StripChart::title() const { return title_->text(); }
Qt::PenStyle StripChart::trace_style() const { return recent_graphs_[0]->pen().style(); }
QString StripChart::trace_label(int trace) const { return recent_graphs_.at(std::size_t(trace))->name(); }

void StripChart::request_repaint() {
    if (!repaint_timer_.isActive()) repaint_timer_.start();
}

void StripChart::on_repaint_timer_timeout() { repaint_now(); }

void StripChart::repaint_now() {
    repaint_timer_.stop();
    for (int trace = 0; trace < kTraceCount; ++trace) sync_trace(trace);
    if (view_.following()) show_time_range();
    plot_->replot();
}

void StripChart::sync_trace(int trace) {
    const std::size_t t = std::size_t(trace);
    const TraceHistory& history = histories_[t];
    sync_recent(trace);
    if (history.decimated_revision() != old_revision_[t]) {
        old_graphs_[t]->data()->set(graph_data(history.decimated()), true);
        old_revision_[t] = history.decimated_revision();
    }
    const std::optional<TracePoint> last = history.last();
    const QString label = QString::fromLatin1(kTraces[t].label);
    recent_graphs_[t]->setName(last ? label + QLatin1Char(' ') + QString::number(last->value) : label);
}

// Appends what arrived since the last repaint and drops what the history has folded away;
// when more arrived than the full-resolution span holds, the graph is filled afresh.
void StripChart::sync_recent(int trace) {
    const std::size_t t = std::size_t(trace);
    const TraceHistory& history = histories_[t];
    const std::deque<TracePoint>& recent = history.recent();
    QCPGraphDataContainer& data = *recent_graphs_[t]->data();
    const uint64_t fresh = history.appended() - synced_[t];
    synced_[t] = history.appended();
    if (fresh > recent.size()) {
        data.set(graph_data(std::vector<TracePoint>(recent.begin(), recent.end())), true);
        return;
    }
    for (auto p = recent.end() - std::ptrdiff_t(fresh); p != recent.end(); ++p)
        data.add(QCPGraphData(p->time, p->value));
    if (!recent.empty()) data.removeBefore(recent.front().time);
}

double StripChart::newest_time() const {
    double newest = 0.0;
    for (const TraceHistory& history : histories_)
        if (const auto last = history.last()) newest = std::max(newest, last->time);
    return newest;
}

void StripChart::show_time_range() {
    const TimeRange range = view_.following_range(newest_time());
    showing_range_ = true;
    plot_->xAxis->setRange(range.lower, range.upper);
    showing_range_ = false;
}

void StripChart::on_time_axis_rangeChanged(const QCPRange& range) {
    if (showing_range_) return;
    view_.user_moved(TimeRange{range.lower, range.upper}, newest_time());
    if (view_.following()) request_repaint();
}

bool StripChart::export_csv(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    QTextStream out(&file);
    write_traces_csv(out, histories_[0], histories_[1]);
    out.flush();
    return out.status() == QTextStream::Ok && file.commit();
}

bool StripChart::export_png(const QString& path) {
    repaint_now();
    return plot_->savePng(path);
}

void StripChart::on_plot_customContextMenuRequested(const QPoint& position) {
    QMenu menu(this);
    connect(menu.addAction(QStringLiteral("Export traces as CSV...")), &QAction::triggered, this,
            &StripChart::on_export_csv_triggered);
    connect(menu.addAction(QStringLiteral("Save chart as PNG...")), &QAction::triggered, this,
            &StripChart::on_export_png_triggered);
    menu.exec(plot_->mapToGlobal(position));
}

void StripChart::on_export_csv_triggered() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export traces"),
                                                      QStringLiteral("temperatures.csv"),
                                                      QStringLiteral("CSV files (*.csv)"));
    if (!path.isEmpty() && !export_csv(path))
        QMessageBox::warning(this, QStringLiteral("Export traces"), QStringLiteral("Could not write ") + path);
}

void StripChart::on_export_png_triggered() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save chart"),
                                                      QStringLiteral("temperatures.png"),
                                                      QStringLiteral("PNG images (*.png)"));
    if (!path.isEmpty() && !export_png(path))
        QMessageBox::warning(this, QStringLiteral("Save chart"), QStringLiteral("Could not write ") + path);
}

}  // namespace evalapp::visual
