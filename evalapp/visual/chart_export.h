#pragma once
// The strip chart's traces as CSV: a header "time,internal,external", then one row per time
// stamp, oldest first, time in seconds since the chart was reset. A trace without a point at
// a row's time leaves its cell empty (the older, folded part keeps each trace's lowest and
// highest points at their own times).

class QTextStream;

namespace evalapp::visual {

class TraceHistory;

void write_traces_csv(QTextStream& out, const TraceHistory& internal, const TraceHistory& external);

}  // namespace evalapp::visual
