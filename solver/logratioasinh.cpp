#include "solver/logratioasinh.h"

#include <cmath>

#include "numeric/complexarith.h"

namespace {

/// Below this c counts as zero: the line passes through the observation point.
constexpr double kZeroOffset = 1e-8;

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
    if (q.real() > kZeroOffset) {
        auto g = [q](std::complex<double> t) {
            const std::complex<double> s = numeric::PrincipalSqrt(t * t + q);
            return t.real() > 0.0 ? numeric::Quotient(q, s + t) : s - t;
        };
        return numeric::PrincipalLog(numeric::Quotient(g(t1), g(t2)));
    }
    if (t1.real() > 0.0 && t2.real() > 0.0)
        return std::log(t2 / t1);
    if (t1.real() < 0.0 && t2.real() < 0.0)
        return std::log(t1 / t2);
    return 0.0;
}

std::complex<double> ComplexLogRatioAsinhReversed(std::complex<double> t1, std::complex<double> t2,
                                                  std::complex<double> q) {
    if (q.real() > kZeroOffset) {
        auto h = [q](std::complex<double> t) {
            const std::complex<double> s = numeric::PrincipalSqrt(t * t + q);
            return t.real() < 0.0 ? numeric::Quotient(q, s - t) : s + t;
        };
        return numeric::PrincipalLog(numeric::Quotient(h(t1), h(t2)));
    }
    if (t1.real() > 0.0 && t2.real() > 0.0)
        return std::log(t1 / t2);
    if (t1.real() < 0.0 && t2.real() < 0.0)
        return std::log(t2 / t1);
    return 0.0;
}
