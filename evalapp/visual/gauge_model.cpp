/*
 * Holds the gauge's state and clamps every stored value to the scale; the setters act on the
 * selected item.
 */
#include "visual/gauge_model.h"

#include <algorithm>

namespace evalapp::visual {

double GaugeModel::clamp_to_scale(double value) { return std::clamp(value, kScaleMin, kScaleMax); }

GaugeModel::GaugeModel() {
    // Ranges start out covering the whole scale; the low pointer starts at the bottom and the high
    // pointer at the top.
    for (Item& item : items_) item = Item{kScaleMin, kScaleMin, kScaleMax};
    items_[gauge_item::high_pointer].value = kScaleMax;
}

void GaugeModel::set_current_item(int item) {
    if (item >= 0 && item < gauge_item::count) current_ = item;
}

void GaugeModel::set_item_value(double value) { items_[current_].value = clamp_to_scale(value); }

void GaugeModel::set_item_bounds(double lower, double upper) {
    items_[current_].lower = clamp_to_scale(lower);
    items_[current_].upper = clamp_to_scale(upper);
}

}  // namespace evalapp::visual
