#include "visual/limit_gaps.h"

#include "visual/rounding.h"

namespace evalapp::visual {

// Compared to four decimal places, so that a gap of exactly 12 % is not refused for a
// rounding error in the last bit.
double low_after_gap(double low, double high, double scale_figure) {
    const double closest = round_to_places(high - kClosestGap * scale_figure, 4);
    if (closest < round_to_places(low, 4)) return high - kResetGap * scale_figure;
    return low;
}

// The high side works in whole degrees: both pointers and both gap positions are rounded.
double high_after_gap(double low, double high, double scale_figure) {
    const double whole_low = round_half_even(low);
    const double closest = round_half_even(whole_low + kClosestGap * scale_figure);
    if (round_half_even(high) < closest) return round_half_even(whole_low + kResetGap * scale_figure);
    return high;
}

}  // namespace evalapp::visual
