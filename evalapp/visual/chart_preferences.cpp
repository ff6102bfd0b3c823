#include "visual/chart_preferences.h"

#include <QSettings>
#include <QStringList>

#include "visual/sample_store.h"

namespace evalapp::visual {

namespace {
const QString kValueViewKey = QStringLiteral("chart/value_view");
const QString kHiddenTracesKey = QStringLiteral("chart/hidden_traces");
const QString kFit = QStringLiteral("fit");
const QString kFullScale = QStringLiteral("full_scale");
}  // namespace

ChartPreferences load_chart_preferences() {
    const QSettings settings;
    ChartPreferences preferences;
    preferences.fit_values = settings.value(kValueViewKey).toString() == kFit;
    // Until the user chooses, the fan drive is hidden: the chart is about temperatures.
    const QStringList hidden = settings.value(kHiddenTracesKey, QStringList{QString::number(kFanTrace)}).toStringList();
    for (const QString& trace : hidden) preferences.hidden_traces << trace.toInt();
    return preferences;
}

void save_fit_values(bool fit) { QSettings().setValue(kValueViewKey, fit ? kFit : kFullScale); }

void save_hidden_traces(const QList<int>& traces) {
    QStringList list;  // numbers as text keep the settings file readable
    for (int trace : traces) list << QString::number(trace);
    QSettings().setValue(kHiddenTracesKey, list);
}

}  // namespace evalapp::visual
