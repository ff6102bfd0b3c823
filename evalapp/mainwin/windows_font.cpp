/*
 * Builds the layout's fonts; the sans-serif hint lets Qt pick a similar face where Liberation Sans
 * is missing.
 */
#include "mainwin/windows_font.h"

namespace evalapp::mainwin {

QFont windows_font(qreal points, bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace evalapp::mainwin
