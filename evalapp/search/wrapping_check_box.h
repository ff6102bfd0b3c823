#pragma once
// A check box whose caption wraps onto further lines within its width, as the medium choices
// are laid out for two-line captions. The whole box is its click area.

#include <QCheckBox>

namespace evalapp::search {

class WrappingCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit WrappingCheckBox(QWidget* parent = nullptr) : QCheckBox(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
};

}  // namespace evalapp::search
