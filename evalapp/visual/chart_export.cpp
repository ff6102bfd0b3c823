#include "visual/chart_export.h"

#include <QString>
#include <QTextStream>

#include "visual/trace_history.h"

namespace evalapp::visual {

namespace {

QString cell(const TracePoint* point) { return point ? QString::number(point->value) : QString(); }

void write_row(QTextStream& out, double time, const TracePoint* internal, const TracePoint* external) {
    out << QString::number(time, 'f', 6) << ',' << cell(internal) << ',' << cell(external) << '\n';
}

}  // namespace

void write_traces_csv(QTextStream& out, const TraceHistory& internal, const TraceHistory& external) {
    const std::vector<TracePoint> a = internal.points();
    const std::vector<TracePoint> b = external.points();
    out << "time,internal,external\n";
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        const bool take_a = i < a.size() && (j == b.size() || a[i].time <= b[j].time);
        const bool take_b = j < b.size() && (i == a.size() || b[j].time <= a[i].time);
        const double time = take_a ? a[i].time : b[j].time;
        write_row(out, time, take_a ? &a[i] : nullptr, take_b ? &b[j] : nullptr);
        i += take_a ? 1 : 0;
        j += take_b ? 1 : 0;
    }
}

}  // namespace evalapp::visual
