#include "visual/value_view.h"

#include <algorithm>
#include <cmath>

namespace evalapp::visual {

namespace {

constexpr double kScaleSpan = ValueView::kFullScale.upper - ValueView::kFullScale.lower;

// Moves `range` inside the scale, keeping its span where it fits.
ValueRange within_scale(ValueRange range) {
    const double span = std::min(range.upper - range.lower, kScaleSpan);
    range.lower = std::clamp(range.lower, ValueView::kFullScale.lower, ValueView::kFullScale.upper - span);
    return ValueRange{range.lower, range.lower + span};
}

}  // namespace

// The degree to spare goes where the scale ends; the least span then grows inwards.
ValueRange fitted_range(const ValueExtremes& shown) {
    double lower = std::max(std::floor(shown.low) - 1.0, ValueView::kFullScale.lower);
    double upper = std::min(std::ceil(shown.high) + 1.0, ValueView::kFullScale.upper);
    const double missing = ValueView::kMinSpan - (upper - lower);
    if (missing > 0) {
        lower -= std::floor(missing / 2.0);
        upper += std::ceil(missing / 2.0);
    }
    return within_scale(ValueRange{lower, upper});
}

void ValueView::reset() {
    if (mode_ != Mode::fit) mode_ = Mode::full_scale;
    range_ = kFullScale;
}

void ValueView::show_full_scale() {
    mode_ = Mode::full_scale;
    range_ = kFullScale;
}

void ValueView::fit(std::optional<ValueExtremes> shown) {
    mode_ = Mode::fit;
    refit(shown);
}

void ValueView::refit(std::optional<ValueExtremes> shown) {
    if (mode_ == Mode::fit) range_ = shown ? fitted_range(*shown) : kFullScale;
}

// A zoom that reaches past both ends is the whole scale again.
ValueRange ValueView::user_moved(const ValueRange& wanted) {
    const double span = std::max(wanted.upper - wanted.lower, kMinSpan / 2.0);
    const double middle = (wanted.lower + wanted.upper) / 2.0;
    range_ = within_scale(ValueRange{middle - span / 2.0, middle + span / 2.0});
    mode_ = range_ == kFullScale ? Mode::full_scale : Mode::user;
    return range_;
}

}  // namespace evalapp::visual
