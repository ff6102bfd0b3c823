/*
 * Shows the EventLog in a three-column table of time, kind and details, and exports the log as
 * CSV. refresh redraws only when the log's revision has moved: it adds rows for new events and
 * rewrites the last row seen, since add_change may have replaced that event. The table follows the
 * newest row only if the user was already scrolled to the bottom, so reading older rows is not
 * interrupted.
 */
#include "visual/event_panel.h"

#include <QDateTime>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QSaveFile>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>

#include "visual/display_font.h"
#include "visual/event_log.h"

namespace evalapp::visual {

namespace {

QFont small_font() { return display_font(7.5); }

QString wall_text(std::chrono::system_clock::time_point wall) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(wall.time_since_epoch()).count();
    // fromMSecsSinceEpoch gives local time, shown to the millisecond.
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm:ss.zzz"));
}

}  // namespace

EventPanel::EventPanel(const EventLog& log, QWidget* parent) : QWidget(parent), log_(log) {
    setObjectName(QStringLiteral("event_panel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    auto* header = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Events"), this);
    caption->setFont(small_font());
    export_button_ = new QToolButton(this);
    export_button_->setObjectName(QStringLiteral("event_export_button"));
    export_button_->setText(QStringLiteral("Export events..."));
    export_button_->setFont(small_font());
    export_button_->setToolTip(QStringLiteral("Save the event list as CSV"));
    connect(export_button_, &QToolButton::clicked, this, &EventPanel::on_export_triggered);
    header->addWidget(caption, 1);
    header->addWidget(export_button_);
    layout->addLayout(header);
    table_ = new QTableWidget(0, 3, this);
    table_->setObjectName(QStringLiteral("event_list"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("Event"), QStringLiteral("Details")});
    table_->setFont(small_font());
    table_->horizontalHeader()->setFont(small_font());
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->setVisible(false);
    table_->verticalHeader()->setDefaultSectionSize(QFontMetrics(small_font()).height() + 4);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setWordWrap(false);
    // The first two columns fit the widest time text and the longest kind name, with 10 pixels to
    // spare; Details stretches over the rest.
    table_->setColumnWidth(0, QFontMetrics(small_font()).horizontalAdvance(QStringLiteral("00:00:00.000")) + 10);
    table_->setColumnWidth(1, QFontMetrics(small_font()).horizontalAdvance(QStringLiteral("fan drive changed")) + 10);
    // The plot gets most of the height; the list takes its share, not its own wish.
    table_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    // An Ignored height lets the list shrink freely, so this floor keeps two rows visible.
    table_->setMinimumHeight(table_->verticalHeader()->defaultSectionSize() * 2);
    layout->addWidget(table_, 1);
}

void EventPanel::refresh() {
    if (log_.revision() == shown_revision_) return;
    shown_revision_ = log_.revision();
    QScrollBar& scroll = *table_->verticalScrollBar();
    // This is read before rows are added, because adding them raises the maximum.
    const bool at_newest = scroll.value() == scroll.maximum();
    const int shown = table_->rowCount();
    const int count = int(log_.size());
    table_->setRowCount(count);
    // A replaced last event (a drag's limit changes) is written again with the new ones.
    for (int row = std::max(0, shown - 1); row < count; ++row) fill_row(row);
    if (at_newest) table_->scrollToBottom();
}

void EventPanel::fill_row(int row) {
    const ChartEvent& e = log_.events().at(std::size_t(row));
    const QStringList cells{wall_text(e.wall), QString::fromUtf8(kind_name(e.kind)), QString::fromStdString(e.text)};
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = new QTableWidgetItem(cells[column]);
        // Alarm rows are red in every cell.
        if (e.kind == EventKind::alarm) item->setForeground(QColor(176, 0, 0));
        table_->setItem(row, column, item);
    }
    // Word wrap is off, so the tooltip shows details that the column width cuts off.
    table_->item(row, 2)->setToolTip(cells[2]);
}

QString EventPanel::row_text(int row) const {
    QStringList cells;
    for (int column = 0; column < table_->columnCount(); ++column)
        cells << (table_->item(row, column) ? table_->item(row, column)->text() : QString());
    return cells.join(QStringLiteral(" | "));
}

bool EventPanel::export_csv(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const std::string text = events_csv(log_);
    // A short write cancels the save file, so no partial CSV replaces the file at path.
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void EventPanel::on_export_triggered() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export the event list"),
                                                      QStringLiteral("events.csv"), QStringLiteral("CSV files (*.csv)"));
    // A cancelled dialog returns an empty path and does nothing; only a failed write shows a
    // warning.
    if (!path.isEmpty() && !export_csv(path))
        QMessageBox::warning(this, QStringLiteral("Export events"), QStringLiteral("Could not write ") + path);
}

}  // namespace evalapp::visual
