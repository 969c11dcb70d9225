#pragma once

#include <cmath>
#include <complex>
#include <limits>

/// a / b by the scaled method (dividing through by the larger part of b); a divisor that is zero or
/// has a part that is not finite gives not-a-number in both parts.
inline std::complex<double> ScaledDivide(std::complex<double> a, std::complex<double> b) {
    const double br = b.real(), bi = b.imag();
    if (!std::isfinite(br) || !std::isfinite(bi) || (br == 0.0 && bi == 0.0)) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan};
    }
    if (std::abs(br) >= std::abs(bi)) {
        const double r = bi / br, den = br + r * bi;
        return {(a.real() + r * a.imag()) / den, (a.imag() - r * a.real()) / den};
    }
    const double r = br / bi, den = bi + r * br;
    return {(a.real() * r + a.imag()) / den, (a.imag() * r - a.real()) / den};
}
