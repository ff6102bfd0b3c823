#pragma once
// The limit pointers of the gauge may never be left closer than 12 % of the gauge's scale
// figure S; a pointer pushed closer jumps back to 16 % of S from the other one.

namespace evalapp::visual {

inline constexpr double kClosestGap = 0.12;  // share of S
inline constexpr double kResetGap = 0.16;

// The low pointer after the user moved it to `low`, with the high pointer at `high`.
double low_after_gap(double low, double high, double scale_figure);
// The high pointer after the user moved it to `high`, with the low pointer at `low`.
double high_after_gap(double low, double high, double scale_figure);

}  // namespace evalapp::visual
