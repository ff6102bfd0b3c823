#pragma once
// A framed panel of the register panel. It reports the pointer moving over the frame itself
// (not over the controls it holds) and left-button clicks on it, so that the tab can take the
// hover look off its labels: a label gets no event when the pointer leaves it.

#include <QGroupBox>

namespace evalapp::registers {

class PanelFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit PanelFrame(const QString& caption, QWidget* parent = nullptr);

Q_SIGNALS:
    void pointer_moved();
    void clicked();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool over_frame_itself(const QMouseEvent& event) const;
};

}  // namespace evalapp::registers
