/*
 * Rounds halves to the even whole number, and rounds to decimal places by scaling by a power of
 * ten.
 */
#include "visual/rounding.h"

#include <cmath>

namespace evalapp::visual {

double round_half_even(double value) {
    const double nearest = std::round(value);  // halves away from zero
    if (std::fabs(value - std::trunc(value)) != 0.5) return nearest;
    // Only exact halves get here. For 2.5: 2.5 / 2 = 1.25 rounds to 1, which gives 2. For 3.5:
    // 1.75 rounds to 2, which gives 4.
    return 2.0 * std::round(value / 2.0);
}

double round_to_places(double value, int places) {
    const double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

}  // namespace evalapp::visual
