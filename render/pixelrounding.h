#pragma once

#include <cmath>
#include <limits>

namespace render {

/// Truncates toward zero, saturating at the int range; NaN gives 0. Every double-to-pixel conversion
/// goes through here so that a far-off or degenerate point never overflows.
inline int Trunc(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int>::min();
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
