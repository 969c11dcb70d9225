#include "common/statistics.h"

#include <algorithm>
#include <cmath>

#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/statustext.h"

double LnGamma(double x) {
    static constexpr double kCoefficients[6] = {76.18009172947146,  -86.50532032941678,   24.01409824083091,
                                                -1.231739572450155, 0.001208650973866179, -5.395239384953e-6};
    const double t = x + 5.5;
    double s = 1.000000000190015;
    for (int k = 0; k < 6; ++k)
        s += kCoefficients[k] / (x + k + 1);
    return std::log(2.5066282746310007 * s / x) - (t - (x + 0.5) * std::log(t));
}

namespace {

constexpr int kGammaTerms = 100;
constexpr double kGammaEps = 3e-7;

void ReportGammaFailure(double a, double x) {
    SetStatusText(common::CFormat("Incomplete gamma function did not converge (a = %g, x = %g)", a, x), 0);
}

}  // namespace

double IncompleteGammaP(double a, double x) {
    if (x < 0 || a <= 0)
        return 0.0;
    if (x == 0)
        return 0.0;
    const double front = std::exp(a * std::log(x) - x - LnGamma(a));
    if (x < a + 1) {
        double term = 1.0 / a;
        double sum = term;
        for (int n = 1; n <= kGammaTerms; ++n) {
            term *= x / (a + n);
            sum += term;
            if (std::fabs(term) < std::fabs(sum) * kGammaEps)
                return std::min(1.0, sum * front);
        }
        ReportGammaFailure(a, x);
        return std::clamp(sum * front, 0.0, 1.0);
    }
    constexpr double kTiny = 1e-30;
    double b = x + 1 - a;
    double c = 9.999999999999999e29;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i <= kGammaTerms; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        if (std::fabs(d) < kTiny)
            d = kTiny;
        c = b + an / c;
        if (std::fabs(c) < kTiny)
            c = kTiny;
        d = 1.0 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1) < kGammaEps)
            return std::clamp(1.0 - front * h, 0.0, 1.0);
    }
    ReportGammaFailure(a, x);
    return std::clamp(1.0 - front * h, 0.0, 1.0);
}

double ChiSquareInverse(int dof, double p) {
    double lo = 0;
    double hi = 2.0 * dof;
    // The bracket [0, 2 dof] misses the upper percentage points of few degrees of freedom (the
    // 95 % point of 2 dof is 5.99); widen it until it holds the wanted probability.
    for (int widen = 0; widen < 60 && hi > 0 && IncompleteGammaP(dof / 2.0, hi / 2.0) < p; ++widen)
        lo = hi, hi *= 2;
    double mid = (lo + hi) / 2;
    while (hi - lo > 1e-6) {
        if (p > IncompleteGammaP(dof / 2.0, mid / 2.0))
            lo = mid;
        else
            hi = mid;
        mid = (lo + hi) / 2;
    }
    return mid;
}

double ErfTable(double x) {
    static constexpr double kValues[11] = {0,      0.2763, 0.5205, 0.7112, 0.8427, 0.9229,
                                           0.9661, 0.9867, 0.9953, 0.9985, 0.9996};
    static constexpr double kSlopes[11] = {1.1053, 0.9767, 0.7626, 0.5262, 0.3208, 0.1728,
                                           0.0823, 0.0346, 0.0129, 0.0042, 0};
    const double a = std::fabs(x);
    double r = 1.0;
    if (a <= 2.5) {
        const int k = static_cast<int>(4 * a);
        r = kValues[k] + (a - 0.25 * k) * kSlopes[k];
    }
    return x < 0 ? -r : r;
}

double InverseErfTable(double x) {
    static constexpr double kPoints[28] = {0,     0.25,   0.5,    0.6,    0.7,    0.8,    0.85,
                                           0.9,   0.925,  0.95,   0.96,   0.97,   0.98,   0.985,
                                           0.99,  0.9925, 0.995,  0.996,  0.997,  0.998,  0.9985,
                                           0.999, 0.9992, 0.9994, 0.9996, 0.9997, 0.9998, 0.9999};
    static constexpr double kValues[28] = {0,      0.2253, 0.4769, 0.5951, 0.7329, 0.9062, 1.0179,
                                           1.1631, 1.259,  1.3859, 1.4522, 1.5345, 1.645,  1.72,
                                           1.8214, 1.8907, 1.9849, 2.0352, 2.0985, 2.1851, 2.2448,
                                           2.3268, 2.3708, 2.4265, 2.5032, 2.5564, 2.6297, 2.7511};
    const double a = std::fabs(x);
    double r;
    if (a > 0.9999) {
        KyrMessageBox(
            "Inverse Error Function Called with an argument very close to singularity points -1.0 and 1.0 "
            "Results may be quite inaccurate");
        r = kValues[27];
    } else {
        int k = 0;
        while (k < 27 && kPoints[k] < a)
            ++k;  // first breakpoint not below |x| closes the interval
        if (k == 0) {
            r = 0;
        } else {
            const double slope = (kValues[k] - kValues[k - 1]) / (kPoints[k] - kPoints[k - 1]);
            r = kValues[k - 1] + (a - kPoints[k - 1]) * slope;
        }
    }
    return x < 0 ? -r : r;
}

double ChiSquareProbability(int degreesOfFreedom, double x) {
    return IncompleteGammaP(degreesOfFreedom / 2.0, x / 2.0);
}
