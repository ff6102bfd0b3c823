#pragma once
// What a CSV file of ticks does not say in its rows, in a JSON file beside it (the CSV's path
// with ".json" added), so that every CSV reader still reads the rows as they are: the program
// and its version, when the file was written, which chip and limits (the details line the
// chart's picture carries too), the wall-clock time of second zero and the columns.

#include <QDateTime>
#include <QString>

namespace evalapp::visual {

QString sidecar_path(const QString& csv_path);
bool write_csv_sidecar(const QString& csv_path, const QString& details, const QDateTime& time_zero);

}  // namespace evalapp::visual
