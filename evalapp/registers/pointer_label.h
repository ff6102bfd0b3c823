#pragma once
// A label that reports the pointer moving over it and left-button clicks: the bit digits and
// the value captions of the register panel. A digit also takes the keyboard focus and takes
// Space or Enter for a click.

#include <QLabel>

namespace evalapp::registers {

class PointerLabel : public QLabel {
    Q_OBJECT
public:
    explicit PointerLabel(const QString& text, QWidget* parent = nullptr);
    // Tab reaches it, a mark shows the focus, Space or Enter clicks it.
    void make_keyboard_reachable();

Q_SIGNALS:
    void pointer_moved();
    void clicked();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace evalapp::registers
