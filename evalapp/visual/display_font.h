#pragma once
// The one typeface of the Visual Display tab (it stands in for Arial), at a size in points.

#include <QFont>

namespace evalapp::visual {

inline QFont display_font(double points, bool bold = false) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace evalapp::visual
