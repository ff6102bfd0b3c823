#pragma once
// A label that reports the pointer moving over it and left-button clicks: the bit digits and
// the value captions of the register panel.

#include <QLabel>

namespace evalapp::registers {

class PointerLabel : public QLabel {
    Q_OBJECT
public:
    explicit PointerLabel(const QString& text, QWidget* parent = nullptr);

Q_SIGNALS:
    void pointer_moved();
    void clicked();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace evalapp::registers
