#pragma once
// A clickable label of the register panel or the visual display. Its state is its text colour:
// normal, hover (green), selected (dark green), selected and hovered (yellow). It reports the
// pointer entering it and clicks; the panels own the rules.

#include <QColor>
#include <QLabel>

namespace evalapp::ui {

enum class Highlight { normal, hover, selected, selected_hover };

QColor colour_of(Highlight h);

// Gaining the hover look: normal -> hover, selected -> selected and hovered.
Highlight with_hover(Highlight h);
// Losing it: hover -> normal, selected and hovered -> selected.
Highlight without_hover(Highlight h);

class HighlightLabel : public QLabel {
    Q_OBJECT
public:
    explicit HighlightLabel(const QString& text, QWidget* parent = nullptr);
    Highlight highlight() const { return highlight_; }
    void set_highlight(Highlight h);

Q_SIGNALS:
    void pointer_entered();
    void clicked();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Highlight highlight_ = Highlight::normal;
};

// The label either label array had the pointer last; shared by both panels, 1 at start.
int16_t& hover_label();

}  // namespace evalapp::ui
