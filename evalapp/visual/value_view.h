#pragma once
// Which stretch of the temperature axis the strip chart shows. The whole scale, -128 to 127 °C,
// is the view after a reset; the user zooms and drags within it, or asks for a fit to the data
// shown, which keeps fitting as the data moves until the user zooms, drags or asks for the
// whole scale. Nothing here uses Qt.

#include <optional>

namespace evalapp::visual {

struct ValueRange {
    double lower;
    double upper;
    bool operator==(const ValueRange&) const = default;
};

// The lowest and highest temperature among the points shown.
struct ValueExtremes {
    double low;
    double high;
};

class ValueView {
public:
    enum class Mode { full_scale, fit, user };

    static constexpr ValueRange kFullScale{-128.0, 127.0};
    static constexpr double kMinSpan = 4.0;  // degrees: one-degree steps stay apart when fitted

    Mode mode() const { return mode_; }
    ValueRange range() const { return range_; }

    // The whole scale; a fit the user chose stays chosen and fits again once there are data.
    void reset();
    void show_full_scale();
    // Fits to `shown` (nothing shown: the whole scale) and keeps fitting on refit().
    void fit(std::optional<ValueExtremes> shown);
    // The data shown changed: a fit follows them, any other view stays.
    void refit(std::optional<ValueExtremes> shown);
    // The user zoomed or dragged to `wanted`: the range kept within the scale.
    ValueRange user_moved(const ValueRange& wanted);

private:
    Mode mode_ = Mode::full_scale;
    ValueRange range_ = kFullScale;
};

// The range a fit shows: the extremes with a degree to spare either side (where the scale
// goes on), whole degrees, at least kMinSpan wide, within the scale.
ValueRange fitted_range(const ValueExtremes& shown);

}  // namespace evalapp::visual
