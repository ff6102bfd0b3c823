/*
 * Paints a check box whose caption wraps, and makes its whole rectangle clickable.
 */
#include "search/wrapping_check_box.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace evalapp::search {

void WrappingCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // The style draws the box without text, so only the indicator comes from the style and the
    // caption is drawn here.
    option.text.clear();
    painter.drawControl(QStyle::CE_CheckBox, option);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    const int gap = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
    // The caption starts one pixel past the indicator's right edge plus the style's label spacing,
    // and fills the rest of the width.
    const QRect caption_area = rect().adjusted(indicator.right() + 1 + gap, 0, 0, 0);
    painter.drawItemText(caption_area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, palette(), isEnabled(),
                         caption, QPalette::WindowText);
}

bool WrappingCheckBox::hitButton(const QPoint& position) const { return rect().contains(position); }

}  // namespace evalapp::search
