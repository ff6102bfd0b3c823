/*
 * Builds a row of Fit, Full scale, a state label and Now. Each button re-emits one of the bar's
 * signals when clicked or when its key is pressed inside key_scope. Whether the bar shows
 * following or paused is kept in whether Now is enabled: disabled means following. The owner calls
 * show_following or show_paused_at as the view changes.
 */
#include "visual/chart_view_bar.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QToolButton>

#include "visual/display_font.h"

namespace evalapp::visual {

namespace {

QFont bar_font() { return display_font(7); }

}  // namespace

ChartViewBar::ChartViewBar(QWidget& key_scope, QWidget* parent) : QWidget(parent), state_(new QLabel(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(add_button("chart_fit_button", QStringLiteral("Fit"),
                                 QStringLiteral("Fit the temperature axis to the data shown, and keep fitting (F)"),
                                 QKeySequence(Qt::Key_F), key_scope, &ChartViewBar::fit_requested));
    layout->addWidget(add_button("chart_full_scale_button", QStringLiteral("Full scale"),
                                 QStringLiteral("Show the whole scale, -128 to 127 \u00B0C (Home)"),
                                 QKeySequence(Qt::Key_Home), key_scope, &ChartViewBar::full_scale_requested));
    now_button_ = add_button("chart_now_button", QStringLiteral("Now"),
                             QStringLiteral("Back to the newest reading and follow it (End)"), QKeySequence(Qt::Key_End),
                             key_scope, &ChartViewBar::now_requested);
    state_->setObjectName(QStringLiteral("chart_view_state"));
    state_->setFont(bar_font());
    state_->setToolTip(QStringLiteral("Whether the chart follows the newest reading or shows an earlier stretch"));
    layout->addWidget(state_);
    layout->addWidget(now_button_);
    // Now starts enabled and the label starts empty, so this first call always sets the following
    // state.
    show_following();
}

QToolButton* ChartViewBar::add_button(const char* name, const QString& text, const QString& tip,
                                      const QKeySequence& key, QWidget& key_scope,
                                      void (ChartViewBar::*requested)()) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(tip);
    button->setFont(bar_font());
    // Connecting to a signal member forwards the click as that signal.
    connect(button, &QToolButton::clicked, this, requested);
    auto* shortcut = new QShortcut(key, &key_scope);
    // The key fires only while focus is in key_scope or one of its children, so other widgets keep
    // F, Home and End.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, requested);
    return button;
}

// Called at every repaint: only a change of state restyles the label.
void ChartViewBar::show_following() {
    // Already following means Now is disabled and the text is set; returning early avoids
    // resetting the style sheet on every repaint.
    if (!now_button_->isEnabled() && !state_->text().isEmpty()) return;
    state_->setText(QStringLiteral("following"));
    state_->setStyleSheet(QString());
    now_button_->setEnabled(false);
}

// Paused is worth noticing: the chart no longer shows what the chip reads now.
void ChartViewBar::show_paused_at(const QDateTime& right_edge) {
    // The time is rewritten on each call because the right edge moves as the user scrolls; the
    // style changes only while Now is still disabled, that is, on leaving following.
    state_->setText(QStringLiteral("paused at ") + right_edge.toString(QStringLiteral("HH:mm:ss")));
    if (now_button_->isEnabled()) return;
    state_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    now_button_->setEnabled(true);
}

QString ChartViewBar::state_text() const { return state_->text(); }

}  // namespace evalapp::visual
