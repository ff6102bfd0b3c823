/*
 * Writes a JSON file next to a CSV. It holds the application's name and version, the time of
 * writing, the caller's chip details, time zero and the CSV header's column names. It is written
 * through QSaveFile, so a failed write leaves any earlier file in place.
 */
#include "visual/csv_sidecar.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "visual/tick_csv.h"

namespace evalapp::visual {

namespace {
// Local time with its offset from UTC, as the CSV's wall-clock column has it.
QString iso_with_offset(const QDateTime& time) {
    // Converting to a fixed offset from UTC makes the ISO text carry that offset.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}
}  // namespace

QString sidecar_path(const QString& csv_path) { return csv_path + QStringLiteral(".json"); }

bool write_csv_sidecar(const QString& csv_path, const QString& details, const QDateTime& time_zero) {
    QJsonArray columns;
    // trimmed removes surrounding whitespace, such as a line end, before the split on commas.
    const QString header = QString::fromStdString(TickCsv::header()).trimmed();
    for (const QString& column : header.split(QLatin1Char(','))) columns.append(column);
    const QJsonObject meta{
        {QStringLiteral("program"), QCoreApplication::applicationName()},
        {QStringLiteral("version"), QCoreApplication::applicationVersion()},
        {QStringLiteral("written"), iso_with_offset(QDateTime::currentDateTime())},
        {QStringLiteral("chip"), details},
        {QStringLiteral("time_zero"), iso_with_offset(time_zero)},
        {QStringLiteral("columns"), columns},
    };
    QSaveFile file(sidecar_path(csv_path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray text = QJsonDocument(meta).toJson();
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace evalapp::visual
