#pragma once
// Rounding as the limits and the fan drive need it: whole numbers with halves going to the
// even neighbour, and values kept to a number of decimal places.

namespace evalapp::visual {

double round_half_even(double value);              // 2.5 -> 2, 3.5 -> 4, -0.5 -> -0
double round_to_places(double value, int places);  // 1.23456 to 4 places -> 1.2346

}  // namespace evalapp::visual
