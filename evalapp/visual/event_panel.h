#pragma once
// The event list under the strip chart: one row per event (time, what, details), the newest
// kept in sight while the user has not scrolled up, and a button that exports the list as CSV.

#include <QWidget>
#include <cstdint>

class QTableWidget;
class QToolButton;

namespace evalapp::visual {

class EventLog;

class EventPanel : public QWidget {
    Q_OBJECT
public:
    EventPanel(const EventLog& log, QWidget* parent = nullptr);

    // Brings the rows up to date with the log.
    void refresh();
    bool export_csv(const QString& path) const;

    QTableWidget& table() { return *table_; }
    QString row_text(int row) const;  // the row's cells, separated by " | "

private:
    void fill_row(int row);
    void on_export_triggered();

    const EventLog& log_;
    QTableWidget* table_ = nullptr;
    QToolButton* export_button_ = nullptr;
    uint64_t shown_revision_ = 0;
};

}  // namespace evalapp::visual
