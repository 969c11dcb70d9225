#pragma once

#include <cmath>
#include <complex>

namespace numeric {

// The size and zero tests of matrix entries, real or complex, defined once.

/// |v|.
inline double Magnitude(double v) {
    return std::fabs(v);
}
/// |v| in the hypot form (std::abs): no overflow or underflow in the squares, so it is the modulus
/// of every result, norm and threshold test. Where only speed matters and entries stay far from
/// 1e154 (a pivot search), sqrt(SquaredMagnitude(v)) is the plain root of the squares.
inline double Magnitude(const std::complex<double>& v) {
    return std::abs(v);
}

/// |v|² without a root, for comparing sizes.
inline double SquaredMagnitude(double v) {
    return v * v;
}
inline double SquaredMagnitude(const std::complex<double>& v) {
    return v.real() * v.real() + v.imag() * v.imag();
}

/// Exactly zero; a complex value when both parts are.
inline bool IsZero(double v) {
    return v == 0.0;
}
inline bool IsZero(const std::complex<double>& v) {
    return v.real() == 0.0 && v.imag() == 0.0;
}

/// Neither infinite nor not-a-number; a complex value when both parts are.
inline bool IsFinite(double v) {
    return std::isfinite(v);
}
inline bool IsFinite(const std::complex<double>& v) {
    return std::isfinite(v.real()) && std::isfinite(v.imag());
}

}  // namespace numeric
