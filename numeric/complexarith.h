#pragma once

#include <cmath>
#include <complex>

#include "numeric/magnitude.h"

namespace numeric {

// Complex arithmetic for the kernels that evaluate it millions of times. The library forms guard
// against overflow, infinities and NaN (C99 Annex G), which costs a call per division, square root
// and logarithm; the values here are finite and far from 1e±150, so the plain formulas keep the
// digits (a few ulps from the library's) at a fraction of the cost.

/// 1 / z as the conjugate times one real reciprocal.
inline std::complex<double> Reciprocal(const std::complex<double>& z) {
    const double s = 1.0 / SquaredMagnitude(z);
    return {z.real() * s, -z.imag() * s};
}

/// a / b by one real reciprocal of |b|².
inline std::complex<double> Quotient(const std::complex<double>& a, const std::complex<double>& b) {
    const double s = 1.0 / SquaredMagnitude(b);
    return {(a.real() * b.real() + a.imag() * b.imag()) * s, (a.imag() * b.real() - a.real() * b.imag()) * s};
}

/// Re(a / b) without forming the imaginary part.
inline double RealOfQuotient(const std::complex<double>& a, const std::complex<double>& b) {
    return (a.real() * b.real() + a.imag() * b.imag()) / SquaredMagnitude(b);
}

/// |z| > limit for limit >= 0, compared in squares: no root and no library modulus.
inline bool ModulusExceeds(const std::complex<double>& z, double limit) {
    return SquaredMagnitude(z) > limit * limit;
}

/// Re(a · b) without forming the imaginary part.
inline double RealOfProduct(const std::complex<double>& a, const std::complex<double>& b) {
    return a.real() * b.real() - a.imag() * b.imag();
}

/// Principal square root (Re >= 0, the sign of Im z kept on the negative real axis), from the real
/// root of (|z| + |Re z|) / 2 so that neither part cancels.
inline std::complex<double> PrincipalSqrt(const std::complex<double>& z) {
    const double a = z.real();
    const double b = z.imag();
    const double m = std::sqrt(a * a + b * b);
    if (m == 0.0)
        return {0.0, b};
    const double t = std::sqrt(0.5 * (m + std::fabs(a)));
    const double h = 0.5 * b / t;
    if (a >= 0.0)
        return {t, h};
    return {std::fabs(h), std::copysign(t, b)};
}

/// Principal logarithm: ln |z| + i arg z, with ln |z| as half the logarithm of |z|².
inline std::complex<double> PrincipalLog(const std::complex<double>& z) {
    return {0.5 * std::log(SquaredMagnitude(z)), std::atan2(z.imag(), z.real())};
}

/// ln(a / b) on the principal branch (not ln a - ln b, whose imaginary part may leave (-π, π]),
/// without the quotient: a / b is a · conj(b) scaled by the positive 1 / |b|², which leaves its
/// argument alone, and ln |a / b| is half the logarithm of |a|² / |b|².
inline std::complex<double> LogOfQuotient(const std::complex<double>& a, const std::complex<double>& b) {
    const double re = a.real() * b.real() + a.imag() * b.imag();
    const double im = a.imag() * b.real() - a.real() * b.imag();
    return {0.5 * std::log(SquaredMagnitude(a) / SquaredMagnitude(b)), std::atan2(im, re)};
}

/// Principal arc tangent (cuts on the imaginary axis beyond ±i) of a finite z away from ±i, by the
/// library's formulas without its sorting of special values: Re = atan2(2x, 1 - x² - y²) / 2 with
/// 1 - x² - y² formed from the larger part as (1 - a)(1 + a) - b², Im = ln(|z + i|² / |z - i|²) / 4,
/// taken through log1p when the quotient is not small.
inline std::complex<double> PrincipalAtan(const std::complex<double>& z) {
    const double x = z.real();
    const double y = z.imag();
    const double larger = std::fmax(std::fabs(x), std::fabs(y));
    const double smaller = std::fmin(std::fabs(x), std::fabs(y));
    const double denominator = (1.0 - larger) * (1.0 + larger) - smaller * smaller;
    const double x2 = x * x;
    const double above = y + 1.0;
    const double below = y - 1.0;
    const double down = x2 + below * below;
    const double ratio = (x2 + above * above) / down;
    const double im = ratio < 0.5 ? 0.25 * std::log(ratio) : 0.25 * std::log1p(4.0 * y / down);
    return {0.5 * std::atan2(2.0 * x, denominator), im};
}

}  // namespace numeric
