/*
 * Lets a left click on a legend entry toggle its trace. set_shown changes the graph's visibility
 * and greys or blackens its legend text. The click handler then stores the hidden set as a
 * preference and emits toggled().
 */
#include "visual/trace_visibility.h"

#include "visual/chart_preferences.h"
#include "visual/qcustomplot_include.h"

namespace evalapp::visual {

TraceVisibility::TraceVisibility(QCustomPlot& plot) : QObject(&plot), plot_(plot) {
    connect(&plot_, &QCustomPlot::legendClick, this, &TraceVisibility::on_plot_legendClick);
}

bool TraceVisibility::shown(int trace) const {
    const QCPGraph* graph = plot_.graph(trace);
    // An index with no graph counts as hidden.
    return graph && graph->visible();
}

void TraceVisibility::set_shown(int trace, bool shown) {
    QCPGraph* graph = plot_.graph(trace);
    if (!graph) return;
    graph->setVisible(shown);
    if (QCPAbstractLegendItem* entry = plot_.legend->itemWithPlottable(graph))
        entry->setTextColor(shown ? Qt::black : Qt::gray);
    // A queued replot merges several changes into one redraw.
    plot_.replot(QCustomPlot::rpQueuedReplot);
}

QList<int> TraceVisibility::hidden() const {
    QList<int> traces;
    for (int g = 0; g < plot_.graphCount(); ++g)
        if (!shown(g)) traces << g;
    return traces;
}

void TraceVisibility::on_plot_legendClick(QCPLegend*, QCPAbstractLegendItem* item, QMouseEvent* event) {
    auto* entry = qobject_cast<QCPPlottableLegendItem*>(item);
    if (!entry || event->button() != Qt::LeftButton) return;
    // Finds the clicked graph's index, since shown and set_shown work by index.
    for (int g = 0; g < plot_.graphCount(); ++g) {
        if (plot_.graph(g) != entry->plottable()) continue;
        set_shown(g, !shown(g));
        save_hidden_traces(hidden());
        Q_EMIT toggled();
    }
}

}  // namespace evalapp::visual
