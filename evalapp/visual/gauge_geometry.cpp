/*
 * Converts between scale values and logical y, linearly both ways, with higher values drawn higher
 * up.
 */
#include "visual/gauge_geometry.h"

#include "visual/gauge_model.h"

namespace evalapp::visual::gauge_geometry {

namespace {
constexpr double kUnitsPerDegree = (kScaleBottom - kScaleTop) / GaugeModel::scale_span();
}

// Ends at -128 on y 330 and 127 on y 36.
double y_of(double value) { return kScaleBottom - (value - GaugeModel::kScaleMin) * kUnitsPerDegree; }

double value_at(double y) { return GaugeModel::kScaleMin + (kScaleBottom - y) / kUnitsPerDegree; }

}  // namespace evalapp::visual::gauge_geometry
