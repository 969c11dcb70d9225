#pragma once

#include <cmath>
#include <complex>

#include "numeric/complexarith.h"
#include "solver/logratioasinh.h"

// The scalar operations of the image pair integrals, once for complex images and once for images
// at real depths with real weights. The kernels are written once over these overloads: with real
// arguments every imaginary part vanishes, and since the weight is real only the real part of the
// integral is wanted, so a logarithm is its real part ln|a / b| (no arc tangent for its argument)
// and the arc tangent of a real value is the real one.

namespace imagepair {

using Complex = std::complex<double>;

inline double Re(double x) {
    return x;
}
inline double Re(const Complex& z) {
    return z.real();
}

/// Principal square root.
inline double Sqrt(double x) {
    return std::sqrt(x);
}
inline Complex Sqrt(const Complex& z) {
    return numeric::PrincipalSqrt(z);
}

/// ln(a / b) on the principal branch; of real values only its real part, ln|a / b|.
inline double LogOfQuotient(double a, double b) {
    return std::log(std::fabs(a / b));
}
inline Complex LogOfQuotient(const Complex& a, const Complex& b) {
    return numeric::LogOfQuotient(a, b);
}

/// Principal arc tangent.
inline double Atan(double x) {
    return std::atan(x);
}
inline Complex Atan(const Complex& z) {
    return numeric::PrincipalAtan(z);
}

inline double Quotient(double a, double b) {
    return a / b;
}
inline Complex Quotient(const Complex& a, const Complex& b) {
    return numeric::Quotient(a, b);
}

inline double Reciprocal(double x) {
    return 1.0 / x;
}
inline Complex Reciprocal(const Complex& z) {
    return numeric::Reciprocal(z);
}

/// |z|² without a root.
inline double SquaredMagnitude(double x) {
    return x * x;
}
inline double SquaredMagnitude(const Complex& z) {
    return numeric::SquaredMagnitude(z);
}

/// |z| > limit, in squares.
inline bool ModulusExceeds(double x, double limit) {
    return x * x > limit * limit;
}
inline bool ModulusExceeds(const Complex& z, double limit) {
    return numeric::ModulusExceeds(z, limit);
}

/// Re(w · v).
inline double RealOfProduct(double w, double v) {
    return w * v;
}
inline double RealOfProduct(const Complex& w, const Complex& v) {
    return numeric::RealOfProduct(w, v);
}

/// ∫ from t1 to t2 of dt / sqrt(t² + q), the roots s = sqrt(t² + q) given (ComplexLogRatioAsinh).
inline double LogRatioAsinh(double t1, double t2, double q, double s1, double s2) {
    return RealLogRatioAsinh(t1, t2, q, s1, s2);
}
inline Complex LogRatioAsinh(const Complex& t1, const Complex& t2, const Complex& q, const Complex& s1,
                             const Complex& s2) {
    return ComplexLogRatioAsinh(t1, t2, q, s1, s2);
}
/// Its negative in the opposite stable form (ComplexLogRatioAsinhReversed).
inline double LogRatioAsinhReversed(double t1, double t2, double q, double s1, double s2) {
    return RealLogRatioAsinhReversed(t1, t2, q, s1, s2);
}
inline Complex LogRatioAsinhReversed(const Complex& t1, const Complex& t2, const Complex& q,
                                     const Complex& s1, const Complex& s2) {
    return ComplexLogRatioAsinhReversed(t1, t2, q, s1, s2);
}

}  // namespace imagepair
