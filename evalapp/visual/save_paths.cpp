/*
 * Builds dated file names and proposes save paths. The folder chosen for each kind of file is kept
 * in QSettings under its own key. A missing or vanished folder falls back to Documents, or to home
 * when Documents does not exist.
 */
#include "visual/save_paths.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace evalapp::visual {

namespace {

QString settings_key(SaveKind kind) {
    return kind == SaveKind::recording ? QStringLiteral("folders/recording") : QStringLiteral("folders/export");
}

QString first_folder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

QString filter_of(const SaveFile& file) {
    // For suffix "csv" this gives "CSV files (*.csv)".
    return file.suffix.toUpper() + QStringLiteral(" files (*.") + file.suffix + QLatin1Char(')');
}

}  // namespace

QString dated_file_name(const SaveFile& file, const QDateTime& when) {
    // The name has only hours and minutes, so two saves in the same minute propose the same name.
    return file.stem + when.toString(QStringLiteral("-yyyy-MM-dd-HHmm.")) + file.suffix;
}

// A remembered folder that has gone since is no place to open a dialog in.
QString last_save_folder(SaveKind kind) {
    const QString folder = QSettings().value(settings_key(kind)).toString();
    return !folder.isEmpty() && QDir(folder).exists() ? folder : first_folder();
}

void remember_save_folder(SaveKind kind, const QString& chosen_path) {
    // Only the folder of the chosen file is stored, not the file name.
    QSettings().setValue(settings_key(kind), QFileInfo(chosen_path).absolutePath());
}

QString proposed_save_path(const SaveFile& file, const QDateTime& when) {
    return QDir(last_save_folder(file.kind)).filePath(dated_file_name(file, when));
}

QString ask_save_path(QWidget* parent, const QString& caption, const SaveFile& file) {
    const QString path = QFileDialog::getSaveFileName(parent, caption, proposed_save_path(file), filter_of(file));
    // A cancelled dialog returns an empty path and leaves the remembered folder as it was.
    if (!path.isEmpty()) remember_save_folder(file.kind, path);
    return path;
}

}  // namespace evalapp::visual
