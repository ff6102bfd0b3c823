#pragma once
// An on/off lamp: on shows red (bad), off shows green (OK), grey while the chip does not
// answer and nobody knows. The tab hides it while its interrupt is masked.

#include <QWidget>

namespace evalapp::visual {

class InterruptLamp : public QWidget {
    Q_OBJECT
public:
    explicit InterruptLamp(QWidget* parent = nullptr);

    bool is_on() const { return on_; }
    bool known() const { return known_; }
    void set_on(bool on);
    void set_unknown();
    QColor colour() const;

    QSize sizeHint() const override { return QSize(17, 17); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool on_ = false;
    bool known_ = true;
};

}  // namespace evalapp::visual
