#pragma once
// The window's fonts: Liberation Sans, metric-compatible with Arial, stands in for Arial and
// MS Sans Serif at the point sizes the layout was drawn for.

#include <QFont>

namespace evalapp::mainwin {

QFont windows_font(qreal points, bool bold = false);

}  // namespace evalapp::mainwin
