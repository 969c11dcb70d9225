#pragma once

#include <cmath>
#include <limits>

#include "platform/api/geometrytypes.h"

namespace render {

/// Truncates toward zero, saturating at +-platform::kPixelLimit; NaN gives 0. Every double-to-pixel
/// conversion goes through here so that a far-off or degenerate point, however large the model or
/// the zoom, never overflows: neither the conversion nor the sums the drawing then makes.
inline int Trunc(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= platform::kPixelLimit)
        return platform::kPixelLimit;
    if (v <= -platform::kPixelLimit)
        return -platform::kPixelLimit;
    return static_cast<int>(v);
}

/// Adds 0.5, then truncates toward zero (2.5 gives 3, −2.7 gives −2).
inline int PlusHalf(double v) {
    return Trunc(v + 0.5);
}

/// Nearest integer, halves away from zero (2.5 gives 3, −2.5 gives −3).
inline int Nearest(double v) {
    return Trunc(v >= 0.0 ? v + 0.5 : v - 0.5);
}

}  // namespace render
