#include "geometry/contourlevels.h"

#include <algorithm>
#include <cmath>

std::optional<ContourLevels> ComputeContourLevels(double vmin, double vmax, int count, int scale,
                                                  int decades) {
    if (scale != kLinearContours && scale != kLogarithmicContours)
        return std::nullopt;
    ContourLevels result;
    result.vmin = vmin;
    result.labelInterval = std::max(0, count) / 11 + 1;
    const double steps = count + 1.0;
    if (scale == kLinearContours) {
        result.step = (vmax - vmin) / steps;
    } else {
        result.vmin = std::max(vmin, vmax * std::pow(0.1, decades));
        result.step = std::log(vmax / result.vmin) / steps;
    }
    if (!result.Drawable())
        return result;
    for (int k = 0; k < count; ++k)
        result.levels.push_back(scale == kLinearContours ? result.vmin + (k + 1) * result.step
                                                         : result.vmin * std::exp((k + 1) * result.step));
    return result;
}
