/*
 * Records each direct child's drawn position and the bounding size of all of them once, then on
 * every resize of the page moves every child by one shared offset so the group sits in the middle.
 * Each move is measured from the recorded places, so repeated resizes never add up.
 */
#include "ui/centred_contents.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace evalapp::ui {

namespace {
constexpr int kMargin = 8;  // px beyond the drawing's far edges, as on the drawn window
}

CentredContents::CentredContents(QWidget& page) : QObject(&page) {
    QRect drawing;
    for (QWidget* child : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        drawn_.emplace_back(child, child->pos());
        drawing |= child->geometry();
    }
    // Measured from the page's corner, not from the drawing's own left or top: children spanning x
    // 10 to 409 give a width of 409 + 1 + 8 = 418.
    drawing_ = QSize(drawing.right() + 1 + kMargin, drawing.bottom() + 1 + kMargin);
    page.installEventFilter(this);
}

void CentredContents::centre(QSize page) {
    // Half the spare room, never negative: a page 618 wide with a drawing 418 wide moves
    // everything 100 right, and a narrower page leaves all at their drawn places.
    const QPoint offset(std::max(0, (page.width() - drawing_.width()) / 2),
                        std::max(0, (page.height() - drawing_.height()) / 2));
    for (const auto& [child, drawn] : drawn_) child->move(drawn + offset);
}

bool CentredContents::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) centre(static_cast<QWidget*>(watched)->size());
    return QObject::eventFilter(watched, event);
}

}  // namespace evalapp::ui
