#pragma once
// The gauge's drawing in its own logical units: a frame of 84 x 340 that the widget scales
// evenly into whatever size it has, so the scale keeps its proportions.

#include <QRectF>

namespace evalapp::visual::gauge_geometry {

inline constexpr double kWidth = 84.0;
inline constexpr double kHeight = 340.0;

inline constexpr QRectF kCaption{0.0, 0.0, kWidth, 24.0};
inline constexpr double kScaleTop = 36.0;  // y of the scale's top (127)
inline constexpr double kScaleBottom = 330.0;
inline constexpr double kLabelsRight = 22.0;
inline constexpr double kTickLeft = 23.0;
inline constexpr double kBarLeft = 30.0;
inline constexpr double kBarWidth = 12.0;
inline constexpr double kBandWidth = 3.0;  // a range band on each side of the bar
inline constexpr double kPointerTip = 46.0;
inline constexpr double kPointerLength = 37.0;  // an arrowhead, then a tag with the limit in it
inline constexpr double kArrowLength = 6.0;
inline constexpr double kPointerHalfHeight = 6.0;
inline constexpr double kGrabDistance = 8.0;  // how far from a pointer a press still takes it

// The y of a value on the scale, and the value at a y (unrounded, unclamped).
double y_of(double value);
double value_at(double y);

}  // namespace evalapp::visual::gauge_geometry
