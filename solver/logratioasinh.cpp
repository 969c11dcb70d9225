#include "solver/logratioasinh.h"

#include <cmath>

#include "numeric/complexarith.h"

namespace {

/// Below this c counts as zero: the line passes through the observation point.
constexpr double kZeroOffset = 1e-8;

/// ln(K1 / K2) where K = q / sum when `inverted`, else K = plain: the quotient of the two written
/// so that q cancels when both are inverted and is a factor once otherwise, without a division.
std::complex<double> LogOfRatio(bool inverted1, std::complex<double> sum1, std::complex<double> plain1,
                                bool inverted2, std::complex<double> sum2, std::complex<double> plain2,
                                std::complex<double> q) {
    if (inverted1 && inverted2)
        return numeric::LogOfQuotient(sum2, sum1);
    if (inverted1)
        return numeric::LogOfQuotient(q, sum1 * plain2);
    if (inverted2)
        return numeric::LogOfQuotient(plain1 * sum2, q);
    return numeric::LogOfQuotient(plain1, plain2);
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
    if (q.real() > kZeroOffset) {
        // G(t) = q / (s + t) for Re t > 0, else s - t: the ratio as one quotient in which q
        // cancels or appears once.
        return LogOfRatio(t1.real() > 0.0, s1 + t1, s1 - t1, t2.real() > 0.0, s2 + t2, s2 - t2, q);
    }
    if (t1.real() > 0.0 && t2.real() > 0.0)
        return std::log(t2 / t1);
    if (t1.real() < 0.0 && t2.real() < 0.0)
        return std::log(t1 / t2);
    return 0.0;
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
    if (q.real() > kZeroOffset) {
        // H(t) = q / (s - t) for Re t < 0, else s + t.
        return LogOfRatio(t1.real() < 0.0, s1 - t1, s1 + t1, t2.real() < 0.0, s2 - t2, s2 + t2, q);
    }
    if (t1.real() > 0.0 && t2.real() > 0.0)
        return std::log(t1 / t2);
    if (t1.real() < 0.0 && t2.real() < 0.0)
        return std::log(t2 / t1);
    return 0.0;
}
