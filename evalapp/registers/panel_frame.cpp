#include "registers/panel_frame.h"

#include <QMouseEvent>

namespace evalapp::registers {

PanelFrame::PanelFrame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {
    setMouseTracking(true);
}

// A control that leaves a pointer event alone passes it on to its frame; that event belongs
// to the control, not to the frame.
bool PanelFrame::over_frame_itself(const QMouseEvent& event) const {
    return childAt(event.position().toPoint()) == nullptr;
}

void PanelFrame::mouseMoveEvent(QMouseEvent* event) {
    QGroupBox::mouseMoveEvent(event);
    if (over_frame_itself(*event)) Q_EMIT pointer_moved();
}

void PanelFrame::mousePressEvent(QMouseEvent* event) {
    QGroupBox::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && over_frame_itself(*event)) Q_EMIT clicked();
}

}  // namespace evalapp::registers
