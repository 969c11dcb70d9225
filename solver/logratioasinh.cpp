#include "solver/logratioasinh.h"

#include <cmath>

#include "numeric/complexarith.h"

namespace {

/// Below this c counts as zero: the line passes through the observation point.
constexpr double kZeroOffset = 1e-8;

/// ln|a / b| for real values (the caller keeps real parts only), the principal ln(a / b) for complex.
double LogOfQuotient(double a, double b) {
    return std::log(std::fabs(a / b));
}
std::complex<double> LogOfQuotient(std::complex<double> a, std::complex<double> b) {
    return numeric::LogOfQuotient(a, b);
}

/// ln(K1 / K2) where K = q / sum when `inverted`, else K = plain: the quotient of the two written
/// so that q cancels when both are inverted and is a factor once otherwise, without a division.
template <class S>
S LogOfRatio(bool inverted1, S sum1, S plain1, bool inverted2, S sum2, S plain2, S q) {
    if (inverted1 && inverted2)
        return LogOfQuotient(sum2, sum1);
    if (inverted1)
        return LogOfQuotient(q, sum1 * plain2);
    if (inverted2)
        return LogOfQuotient(plain1 * sum2, q);
    return LogOfQuotient(plain1, plain2);
}

double Re(double x) {
    return x;
}
double Re(std::complex<double> z) {
    return z.real();
}
double LogOf(double x) {
    return std::log(std::fabs(x));
}
std::complex<double> LogOf(std::complex<double> z) {
    return std::log(z);
}

template <class S>
S RatioAsinh(S t1, S t2, S q, S s1, S s2) {
    if (Re(q) > kZeroOffset) {
        // G(t) = q / (s + t) for Re t > 0, else s - t: the ratio as one quotient in which q
        // cancels or appears once.
        return LogOfRatio(Re(t1) > 0.0, s1 + t1, s1 - t1, Re(t2) > 0.0, s2 + t2, s2 - t2, q);
    }
    if (Re(t1) > 0.0 && Re(t2) > 0.0)
        return LogOf(t2 / t1);
    if (Re(t1) < 0.0 && Re(t2) < 0.0)
        return LogOf(t1 / t2);
    return S(0.0);
}

template <class S>
S RatioAsinhReversed(S t1, S t2, S q, S s1, S s2) {
    if (Re(q) > kZeroOffset) {
        // H(t) = q / (s - t) for Re t < 0, else s + t.
        return LogOfRatio(Re(t1) < 0.0, s1 - t1, s1 + t1, Re(t2) < 0.0, s2 - t2, s2 + t2, q);
    }
    if (Re(t1) > 0.0 && Re(t2) > 0.0)
        return LogOf(t1 / t2);
    if (Re(t1) < 0.0 && Re(t2) < 0.0)
        return LogOf(t2 / t1);
    return S(0.0);
}

}  // namespace

double LogRatioAsinh(double a, double b, double c) {
    if (c > kZeroOffset) {
        const double e = std::sqrt(a * a + c);
        const double g = std::sqrt(b * b + c);
        // sqrt(t² + c) - t = c / (sqrt(t² + c) + t) keeps its digits for positive t.
        const double numerator = a > 0.0 ? c / (e + a) : e - a;
        const double denominator = b > 0.0 ? c / (g + b) : g - b;
        return std::log(numerator / denominator);
    }
    if (a > 0.0 && b > 0.0)
        return std::log(b / a);
    if (a < 0.0 && b < 0.0)
        return std::log(a / b);
    return 0.0;
}

double LogRatioAsinhReversed(double a, double b, double c) {
    if (c > kZeroOffset) {
        const double e = std::sqrt(a * a + c);
        const double g = std::sqrt(b * b + c);
        const double numerator = a < 0.0 ? c / (e - a) : e + a;
        const double denominator = b < 0.0 ? c / (g - b) : g + b;
        return std::log(numerator / denominator);
    }
    if (a > 0.0 && b > 0.0)
        return std::log(a / b);
    if (a < 0.0 && b < 0.0)
        return std::log(b / a);
    return 0.0;
}

std::complex<double> ComplexLogRatioAsinh(std::complex<double> t1, std::complex<double> t2,
                                          std::complex<double> q) {
    if (q.real() > kZeroOffset)
        return ComplexLogRatioAsinh(t1, t2, q, numeric::PrincipalSqrt(t1 * t1 + q),
                                    numeric::PrincipalSqrt(t2 * t2 + q));
    return ComplexLogRatioAsinh(t1, t2, q, 0.0, 0.0);
}

std::complex<double> ComplexLogRatioAsinh(std::complex<double> t1, std::complex<double> t2,
                                          std::complex<double> q, std::complex<double> s1,
                                          std::complex<double> s2) {
    return RatioAsinh(t1, t2, q, s1, s2);
}

std::complex<double> ComplexLogRatioAsinhReversed(std::complex<double> t1, std::complex<double> t2,
                                                  std::complex<double> q) {
    if (q.real() > kZeroOffset)
        return ComplexLogRatioAsinhReversed(t1, t2, q, numeric::PrincipalSqrt(t1 * t1 + q),
                                            numeric::PrincipalSqrt(t2 * t2 + q));
    return ComplexLogRatioAsinhReversed(t1, t2, q, 0.0, 0.0);
}

std::complex<double> ComplexLogRatioAsinhReversed(std::complex<double> t1, std::complex<double> t2,
                                                  std::complex<double> q, std::complex<double> s1,
                                                  std::complex<double> s2) {
    return RatioAsinhReversed(t1, t2, q, s1, s2);
}

double RealLogRatioAsinh(double t1, double t2, double q, double s1, double s2) {
    return RatioAsinh(t1, t2, q, s1, s2);
}

double RealLogRatioAsinhReversed(double t1, double t2, double q, double s1, double s2) {
    return RatioAsinhReversed(t1, t2, q, s1, s2);
}
