#pragma once
// What the limits gauge shows, apart from the widget: a vertical scale from -128 to 127, one
// bar with a caption, and four items addressed through a current-item selector. Items 0 and 1
// are ranges (a lower and an upper bound), item 2 is the low-limit pointer and item 3 the
// high-limit pointer (a value each). Every value set is kept within the scale, so whatever
// the gauge holds fits one temperature byte.

#include <QString>
#include <array>

namespace evalapp::visual {

namespace gauge_item {
inline constexpr int range_a = 0;
inline constexpr int range_b = 1;
inline constexpr int low_pointer = 2;
inline constexpr int high_pointer = 3;
inline constexpr int count = 4;
}  // namespace gauge_item

class GaugeModel {
public:
    static constexpr double kScaleMin = -128.0;
    static constexpr double kScaleMax = 127.0;
    static constexpr double kScaleDivision = 32.0;  // degrees between the figures of the scale
    static constexpr double scale_span() { return kScaleMax - kScaleMin; }
    // The scale figure S that the limit gaps are measured in: the scale division. (Taking the
    // span instead would keep the limits 31 degrees apart at least.)
    static constexpr double scale_figure() { return kScaleDivision; }
    static double clamp_to_scale(double value);
    static bool is_pointer(int item) { return item == gauge_item::low_pointer || item == gauge_item::high_pointer; }

    GaugeModel();

    int current_item() const { return current_; }
    void set_current_item(int item);  // 0..3; anything else leaves the selection as it is

    // The current item's value (pointers) and bounds (ranges).
    double item_value() const { return items_[current_].value; }
    void set_item_value(double value);
    double item_lower() const { return items_[current_].lower; }
    double item_upper() const { return items_[current_].upper; }
    void set_item_bounds(double lower, double upper);

    // Any item, for drawing.
    double value_of(int item) const { return items_.at(item).value; }
    double lower_of(int item) const { return items_.at(item).lower; }
    double upper_of(int item) const { return items_.at(item).upper; }

    double bar_value() const { return bar_; }
    void set_bar_value(double value) { bar_ = clamp_to_scale(value); }
    const QString& caption() const { return caption_; }
    void set_caption(const QString& caption) { caption_ = caption; }

private:
    struct Item {
        double value = 0.0;
        double lower = 0.0;
        double upper = 0.0;
    };
    std::array<Item, gauge_item::count> items_{};
    int current_ = gauge_item::range_a;
    double bar_ = kScaleMin;
    QString caption_;
};

}  // namespace evalapp::visual
