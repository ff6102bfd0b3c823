#pragma once
// A click on a legend entry hides its trace, another shows it again; the entry of a hidden
// trace is greyed. The traces hidden by the user are remembered as a chart preference.

#include <QList>
#include <QObject>

class QCustomPlot;
class QCPAbstractLegendItem;
class QCPLegend;
class QMouseEvent;

namespace evalapp::visual {

class TraceVisibility : public QObject {
    Q_OBJECT
public:
    explicit TraceVisibility(QCustomPlot& plot);

    bool shown(int trace) const;
    void set_shown(int trace, bool shown);
    QList<int> hidden() const;

Q_SIGNALS:
    // The user hid or showed a trace.
    void toggled();

private:
    void on_plot_legendClick(QCPLegend* legend, QCPAbstractLegendItem* item, QMouseEvent* event);

    QCustomPlot& plot_;
};

}  // namespace evalapp::visual
