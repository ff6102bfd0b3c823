// The strip chart's files as the user asks for them: the picture with its title line, and
// the dialogs of the Export menu, the context menu and Record.

#include <QDateTime>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>

#include "chip/search_texts.h"
#include "ui/unsaved_question.h"
#include "visual/chart_picture.h"
#include "visual/qcustomplot_include.h"
#include "visual/save_paths.h"
#include "visual/strip_chart.h"

namespace evalapp::visual {

// The date is the wall-clock time of this call, not of the reset. The details follow after a comma
// only when a callback is set and returns a non-empty string; otherwise the title ends at the
// date.
QString StripChart::picture_title() const {
    const QString date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString details = picture_details_ ? picture_details_() : QString();
    return chip::kChipName + QStringLiteral(" temperatures, ") + date + (details.isEmpty() ? QString() : QStringLiteral(", ") + details);
}

// The readout, its dashed line and the empty chart's hint help only on screen.
bool StripChart::export_png(const QString& path, QSize pixels) {
    // Repainting first brings the plot up to the newest tick, so the picture matches what the
    // screen would show right now.
    repaint_now();
    const QString readout = readout_->text();
    const bool cursor = cursor_->visible(), hint = empty_hint_->visible();
    // The readout text, dashed cursor and empty-chart hint are saved, blanked for the picture and
    // then restored exactly as they were. The final replot puts them back on screen.
    readout_->setText(QString());
    cursor_->setVisible(false);
    empty_hint_->setVisible(false);
    // An empty `pixels` (the default QSize) makes the picture follow the screen's pixel ratio
    // rather than a fixed size.
    const bool saved = chart_picture(*plot_, picture_title(), pixels).save(path, "PNG");
    readout_->setText(readout);
    cursor_->setVisible(cursor);
    empty_hint_->setVisible(hint);
    plot_->replot();
    return saved;
}

void StripChart::fill_menu(QMenu& menu) {
    connect(menu.addAction(QStringLiteral("Export whole history as CSV...")), &QAction::triggered, this,
            &StripChart::on_export_csv_triggered);
    connect(menu.addAction(QStringLiteral("Export shown stretch as CSV...")), &QAction::triggered, this,
            &StripChart::on_export_visible_csv_triggered);
    connect(menu.addAction(QStringLiteral("Save chart as PNG...")), &QAction::triggered, this,
            &StripChart::on_export_png_triggered);
    // The label reflects the recording state when the menu is built, and the menu is rebuilt on
    // each right-click.
    QAction* record = menu.addAction(recorder_.recording() ? QStringLiteral("Stop recording")
                                                           : QStringLiteral("Record every tick to CSV..."));
    // Rather than starting or stopping a recording here, the action flips the record button's
    // checked state, so the button always matches what is happening.
    connect(record, &QAction::triggered, this, [this] { record_button_->setChecked(!recorder_.recording()); });
}

void StripChart::on_plot_customContextMenuRequested(const QPoint& position) {
    QMenu menu(this);
    fill_menu(menu);
    menu.exec(plot_->mapToGlobal(position));
}

namespace {
// Only SaveKind::recording gets the base name "recording"; every other kind is offered
// "temperatures".
QString ask_csv_path(QWidget* parent, const QString& caption, SaveKind kind = SaveKind::export_file) {
    return ask_save_path(parent, caption,
                         SaveFile{kind, kind == SaveKind::recording ? QStringLiteral("recording")
                                                                    : QStringLiteral("temperatures"),
                                  QStringLiteral("csv")});
}

QString ask_png_path(QWidget* parent) {
    return ask_save_path(parent, QStringLiteral("Save chart"),
                         SaveFile{SaveKind::export_file, QStringLiteral("chart"), QStringLiteral("png")});
}

// Sizes offered for a picture besides the one on screen.
const QList<QSize> kPictureSizes{{1280, 720}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
}  // namespace

void StripChart::on_export_csv_triggered() { save_history_as(); }

// Returns false both when the dialog is cancelled (empty path) and when the write fails, but only
// a failure shows the warning. Callers such as may_discard_history therefore treat a cancelled
// save as "do not go on".
bool StripChart::save_history_as() {
    const QString path = ask_csv_path(this, QStringLiteral("Export the whole history"));
    if (path.isEmpty()) return false;
    if (export_csv(path)) return true;
    QMessageBox::warning(this, QStringLiteral("Export traces"), QStringLiteral("Could not write ") + path);
    return false;
}

bool StripChart::may_discard_history(const QString& what) {
    if (!history_unsaved()) return true;
    // Seconds 0 is the reset, so the message names the wall-clock time at which the current
    // history began.
    const QString since = wall_clock_at(0.0).toString(QStringLiteral("HH:mm:ss"));
    const QString text = QStringLiteral("%1. The %2 ticks read since %3 are in no file: export them first?")
                             .arg(what)
                             .arg(history_.size())
                             .arg(since);
    switch (ui::ask_about_unsaved(this, text)) {
        // The save_first answer passes on the result of the save. A cancelled dialog or a failed
        // write keeps the history and stops the caller.
        case ui::UnsavedAnswer::save_first: return save_history_as();
        case ui::UnsavedAnswer::discard: return true;
        case ui::UnsavedAnswer::cancel: return false;
    }
    // Reached only for a value outside the three enumerators; refusing is the cautious default.
    return false;
}

void StripChart::on_export_visible_csv_triggered() {
    const QString path = ask_csv_path(this, QStringLiteral("Export the shown stretch"));
    if (!path.isEmpty() && !export_visible_csv(path))
        QMessageBox::warning(this, QStringLiteral("Export traces"), QStringLiteral("Could not write ") + path);
}

void StripChart::on_export_png_triggered() {
    const QString path = ask_png_path(this);
    if (!path.isEmpty() && !export_png(path))
        QMessageBox::warning(this, QStringLiteral("Save chart"), QStringLiteral("Could not write ") + path);
}

void StripChart::on_export_png_sized_triggered() {
    QStringList sizes;
    for (const QSize& size : kPictureSizes) sizes << QStringLiteral("%1 \u00D7 %2").arg(size.width()).arg(size.height());
    bool chosen = false;
    // Index 1 preselects 1920 × 1080. The list is not editable, so the returned text is one of
    // `sizes`, and indexOf maps it back to the matching entry of kPictureSizes.
    const QString size = QInputDialog::getItem(this, QStringLiteral("Save chart"), QStringLiteral("Picture size (pixels):"),
                                               sizes, 1, false, &chosen);
    // Cancelling the size dialog stops here, before any file dialog appears.
    if (!chosen) return;
    const QString path = ask_png_path(this);
    if (!path.isEmpty() && !export_png(path, kPictureSizes.value(sizes.indexOf(size))))
        QMessageBox::warning(this, QStringLiteral("Save chart"), QStringLiteral("Could not write ") + path);
}

void StripChart::on_record_toggled(bool on) {
    // Unchecking the button stops the recording at once; no dialog is involved.
    if (!on) return stop_recording();
    const QString path = ask_csv_path(this, QStringLiteral("Record every tick to"), SaveKind::recording);
    if (!path.isEmpty() && !start_recording(path))
        QMessageBox::warning(this, QStringLiteral("Record"), QStringLiteral("Could not write ") + path);
    // The status line is refreshed after every attempt, whether the path was cancelled, the start
    // failed or recording began.
    show_recording_status();
}

}  // namespace evalapp::visual
