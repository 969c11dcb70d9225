#include "render/solidslices.h"

#include <algorithm>
#include <cmath>
#include <numbers>

int SlicesForScreenRadius(int slices, double pixels) {
    constexpr int kFewest = 4;
    constexpr double kTolerance = 0.5;  // pixels between a facet edge and the outline
    if (pixels <= 0.0 || slices <= kFewest)
        return slices;
    // A chord of a circle of radius p over the angle 2 pi / n lies p (1 - cos(pi / n)) inside it.
    if (pixels <= kTolerance)
        return kFewest;
    const double needed = std::numbers::pi / std::acos(1.0 - kTolerance / pixels);
    return std::clamp(static_cast<int>(std::ceil(needed - 1e-9)), kFewest, slices);
}
