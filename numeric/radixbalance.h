#pragma once

/// One step of the power-of-16 balancing that precedes the eigenvalue reductions. Given the
/// off-diagonal column sum `c` and row sum `r` of one index (both non-zero), returns the power of
/// 16 by which that column is multiplied and the row divided, or 1 when the step would not reduce
/// c + r by at least 5 %. Powers of the radix keep the scaled matrix exact.
inline double RadixBalanceFactor(double c, double r) {
    constexpr double radix = 16.0;
    constexpr double b2 = radix * radix;
    double g = r / radix;
    double f = 1.0;
    const double s = c + r;
    while (c < g) {
        f *= radix;
        c *= b2;
    }
    g = r * radix;
    while (c >= g) {
        f /= radix;
        c /= b2;
    }
    return (c + r) / f >= 0.95 * s ? 1.0 : f;
}
