#pragma once

#include <optional>
#include <vector>

/// The contour levels of a voltage map over the range [vmin, vmax]: n levels strictly inside the
/// range, evenly spaced (linear scale) or at equal ratios (logarithmic scale, which first raises the
/// bottom of the range to vmax / 10^decades). The scale of the plot frames and of their legend.
struct ContourLevels {
    double vmin = 0.0;  ///< bottom of the range the levels were taken over (raised by the log scale)
    double step = 0.0;  ///< volts (linear) or the natural logarithm of the ratio (logarithmic)
    std::vector<double> levels;
    int labelInterval = 1;  ///< levels 0, m, 2m, ... carry a legend label

    /// False when the range has no width (or is not a number): only the outline is drawn.
    bool Drawable() const { return step > 0.0; }
    bool Labelled(int k) const { return k % labelInterval == 0; }
};

enum ContourScale : int { kLinearContours = 0, kLogarithmicContours = 1 };

/// Nothing for a scale other than linear or logarithmic; forms check the scale when it is set.
std::optional<ContourLevels> ComputeContourLevels(double vmin, double vmax, int count, int scale,
                                                  int decades);
