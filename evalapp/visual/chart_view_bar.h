#pragma once
// Beside the chart's Export and Record buttons: what the view is doing ("following" the newest
// reading, or "paused at" the wall-clock time of its right edge), a way back to now, and the
// temperature axis's "Fit" and "Full scale". Each button has a key while the focus is on the
// chart: End for now, F for fit, Home for the full scale.

#include <QWidget>

class QDateTime;
class QLabel;
class QToolButton;

namespace evalapp::visual {

class ChartViewBar : public QWidget {
    Q_OBJECT
public:
    // The keys work while the focus is anywhere inside `key_scope`.
    ChartViewBar(QWidget& key_scope, QWidget* parent);

    void show_following();
    void show_paused_at(const QDateTime& right_edge);
    QString state_text() const;

Q_SIGNALS:
    void now_requested();
    void fit_requested();
    void full_scale_requested();

private:
    QToolButton* add_button(const char* name, const QString& text, const QString& tip, const QKeySequence& key,
                            QWidget& key_scope, void (ChartViewBar::*requested)());

    QLabel* state_ = nullptr;
    QToolButton* now_button_ = nullptr;
};

}  // namespace evalapp::visual
