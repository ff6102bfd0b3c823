/*
 * Writes FILE.json beside a watch's CSV file. It holds the program and its version, the local time
 * of writing with its UTC offset, each chip's name and adapter, the interval, and the column names
 * split from the same header the rows use. QSaveFile replaces the target only on commit, so a
 * failure leaves any earlier sidecar as it was and is thrown as an io Failure.
 */
#include "cli/watch_sidecar.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "chip/link_description.h"
#include "chip/watch_row.h"
#include "cli/failure.h"
#include "vela/kernel/settings.h"

namespace evalapp::cli {

namespace {

QString version() {
    return QStringLiteral("%1.%2.%3").arg(EVALAPP_VERSION_MAJOR).arg(EVALAPP_VERSION_MINOR).arg(EVALAPP_VERSION_PATCH);
}

// Local time with its offset from UTC.
QString now_with_offset() {
    const QDateTime now = QDateTime::currentDateTime();
    // Converting to an offset-from-UTC time with the current offset makes the ISO text carry that
    // offset, such as +02:00.
    return now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

}  // namespace

void write_watch_sidecar(const std::string& csv_path, const std::vector<std::shared_ptr<chip::Chip>>& chips,
                         bool chip_column, std::chrono::milliseconds interval) {
    QJsonArray listed;
    for (const std::shared_ptr<chip::Chip>& c : chips) {
        const chip::LinkDescription where = chip::describe(*c);
        listed.append(QJsonObject{{"name", QString::fromStdString(chip::chip_name(where))},
                                  {"adapter", QString::fromStdString(chip::plain_text(where))}});
    }
    QJsonArray columns;
    // The columns come from the same watch_header call as the CSV's first row, so they match the
    // rows whether or not the chip column is present.
    for (const QString& column : QString::fromStdString(chip::watch_header(chip_column)).split(u',')) columns.append(column);
    const QJsonObject sidecar{{"program", "tmx7410"},       {"version", version()},
                              {"written", now_with_offset()}, {"chips", listed},
                              {"interval_ms", qint64(interval.count())}, {"columns", columns}};
    const std::string path = csv_path + ".json";
    QSaveFile file(QString::fromStdString(path));
    const QByteArray text = QJsonDocument(sidecar).toJson();
    // Each step must succeed. A short write or a failed commit falls through to the throw, and an
    // uncommitted QSaveFile drops its temporary file.
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit()) return;
    throw Failure(FailureKind::io, "cannot write " + vela::settings::quoted(path) + ", which says what the rows of " +
                                       vela::settings::quoted(csv_path) + " do not: " + file.errorString().toStdString());
}

}  // namespace evalapp::cli
