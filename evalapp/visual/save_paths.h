#pragma once
// Where the chart's files go: each save dialog opens in the folder last used for its kind of
// file, remembered between runs, with a name that says when it was made, such as
// "temperatures-2026-12-14-0412.csv".

#include <QDateTime>
#include <QString>

class QWidget;

namespace evalapp::visual {

enum class SaveKind { export_file, recording };

struct SaveFile {
    SaveKind kind;
    QString stem;    // "temperatures"
    QString suffix;  // "csv"
};

// `stem`-yyyy-MM-dd-HHmm.`suffix`
QString dated_file_name(const SaveFile& file, const QDateTime& when);
// The folder last used for that kind; at first the user's documents (or home) folder.
QString last_save_folder(SaveKind kind);
void remember_save_folder(SaveKind kind, const QString& chosen_path);
// The path a save dialog proposes now.
QString proposed_save_path(const SaveFile& file, const QDateTime& when = QDateTime::currentDateTime());

// The save dialog; an empty string when the user cancelled. The folder chosen is remembered.
QString ask_save_path(QWidget* parent, const QString& caption, const SaveFile& file);

}  // namespace evalapp::visual
