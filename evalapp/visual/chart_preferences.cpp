#include "visual/chart_preferences.h"

#include <QSettings>
#include <QVariant>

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
    for (const QVariant& trace : settings.value(kHiddenTracesKey).toList()) preferences.hidden_traces << trace.toInt();
    return preferences;
}

void save_fit_values(bool fit) { QSettings().setValue(kValueViewKey, fit ? kFit : kFullScale); }

void save_hidden_traces(const QList<int>& traces) {
    QVariantList list;
    for (int trace : traces) list << trace;
    QSettings().setValue(kHiddenTracesKey, list);
}

}  // namespace evalapp::visual
