#pragma once
// What the strip chart remembers between runs: whether the temperature axis fits the data or
// shows the whole scale, and which traces the user has hidden (by their order on the chart).

#include <QList>

namespace evalapp::visual {

struct ChartPreferences {
    bool fit_values = false;
    QList<int> hidden_traces;
};

ChartPreferences load_chart_preferences();
void save_fit_values(bool fit);
void save_hidden_traces(const QList<int>& traces);

}  // namespace evalapp::visual
