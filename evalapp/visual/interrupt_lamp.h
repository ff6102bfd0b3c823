#pragma once
// An on/off lamp: on shows red (bad), off shows green (OK). The tab hides it while its
// interrupt is masked.

#include <QWidget>

namespace evalapp::visual {

class InterruptLamp : public QWidget {
    Q_OBJECT
public:
    explicit InterruptLamp(QWidget* parent = nullptr);

    bool is_on() const { return on_; }
    void set_on(bool on);
    QColor colour() const;

    QSize sizeHint() const override { return QSize(17, 17); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool on_ = false;
};

}  // namespace evalapp::visual
