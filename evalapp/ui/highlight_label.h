#pragma once
// A clickable label of the register panel or the visual display. Its state is its colour:
// normal, hover (green), selected (dark green), selected and hovered (yellow), shown as the
// label's background with text dark or light enough to read on it. It reports the pointer
// entering it, clicks, and Space or Enter while it has the keyboard focus; the panels own the
// rules.

#include <QColor>
#include <QLabel>
#include <optional>

namespace evalapp::ui {

enum class Highlight { normal, hover, selected, selected_hover };

struct HighlightLook {
    QColor text;
    std::optional<QColor> background;  // none: the surface the label sits on
};
HighlightLook look_of(Highlight h);

// Gaining the hover look: normal -> hover, selected -> selected and hovered.
Highlight with_hover(Highlight h);
// Losing it: hover -> normal, selected and hovered -> selected.
Highlight without_hover(Highlight h);

class HighlightLabel : public QLabel {
    Q_OBJECT
public:
    explicit HighlightLabel(const QString& text, QWidget* parent = nullptr);
    Highlight highlight() const { return highlight_; }
    // Tab reaches it, a mark shows the focus, Space or Enter gives key_activated.
    void make_keyboard_reachable();
    void set_highlight(Highlight h);

Q_SIGNALS:
    void pointer_entered();
    void clicked();
    void key_activated();  // Space or Enter with the focus on the label

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Highlight highlight_ = Highlight::normal;
};

// The label either label array had the pointer last; shared by both panels, 1 at start.
int16_t& hover_label();

}  // namespace evalapp::ui
