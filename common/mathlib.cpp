#include "common/mathlib.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/statustext.h"

void RoundToStep(double& value, double step) {
    const double rounded = static_cast<double>(static_cast<long long>(std::fabs(value) / step + 0.5)) * step;
    value = value < 0 ? -rounded : rounded;
}

int Sign(double x) {
    return x > 0 ? 1 : (x < 0 ? -1 : 0);
}
int SignInt(int x) {
    return x > 0 ? 1 : (x < 0 ? -1 : 0);
}

void ComplexToPolar(DComplex z, double& magnitude, double& angleDegrees) {
    magnitude = std::abs(z);
    angleDegrees = magnitude > 0 ? std::arg(z) * 57.29577950560105 : 0.0;
}

void ComplexToPolarRadians(DComplex z, double& magnitude, double& angleRadians) {
    magnitude = std::abs(z);
    angleRadians = magnitude > 0 ? std::arg(z) : 0.0;
}

double ComplexArg(DComplex z) {
    return std::atan2(z.imag(), z.real());
}

DComplex ComplexSinh(DComplex z) {
    return (std::exp(z) - std::exp(-z)) / 2.0;
}

DComplex ComplexCsch(DComplex z) {
    if (z.real() > 0)
        return 2.0 * std::exp(-z) / (1.0 - std::exp(-2.0 * z));
    return 2.0 * std::exp(z) / (std::exp(2.0 * z) - 1.0);
}

DComplex ComplexCoth(DComplex z) {
    if (z.real() > 0)
        return (1.0 + std::exp(-2.0 * z)) / (1.0 - std::exp(-2.0 * z));
    return (std::exp(2.0 * z) + 1.0) / (std::exp(2.0 * z) - 1.0);
}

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

bool SplineSecondDerivativesArray(const double* x, const double* y, int n, double slopeFirst,
                                  double slopeLast, double* y2) {
    if (n < 2)
        return false;
    for (int i = 1; i < n; ++i)
        if (!(x[i] - x[i - 1] > 0))
            return false;
    constexpr double kInfiniteSlope = 9.9e29;
    std::vector<double> u(static_cast<std::size_t>(n), 0.0);
    if (std::fabs(slopeFirst) >= kInfiniteSlope) {
        y2[0] = 0;
        u[0] = 0;
    } else {
        y2[0] = -0.5;
        u[0] = (3 / (x[1] - x[0])) * ((y[1] - y[0]) / (x[1] - x[0]) - slopeFirst);
    }
    for (int i = 1; i < n - 1; ++i) {
        const double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
        const double p = sig * y2[i - 1] + 2;
        y2[i] = (sig - 1) / p;
        u[i] = (6 * ((y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1])) /
                    (x[i + 1] - x[i - 1]) -
                sig * u[i - 1]) /
               p;
    }
    double qn = 0, un = 0;
    if (std::fabs(slopeLast) < kInfiniteSlope) {
        const double h = x[n - 1] - x[n - 2];
        qn = 0.5;
        un = (3 / h) * (slopeLast - (y[n - 1] - y[n - 2]) / h);
    }
    y2[n - 1] = (un - qn * u[n - 2]) / (qn * y2[n - 2] + 1);
    for (int k = n - 2; k >= 0; --k)
        y2[k] = y2[k] * y2[k + 1] + u[k];
    return true;
}

bool SplineSecondDerivatives(const std::vector<double>& x, const std::vector<double>& y,
                             std::vector<double>& y2, double slopeFirst, double slopeLast) {
    const int n = static_cast<int>(std::min(x.size(), y.size()));
    y2.assign(static_cast<std::size_t>(n), 0.0);
    return SplineSecondDerivativesArray(x.data(), y.data(), n, slopeFirst, slopeLast, y2.data());
}

double SplineEvaluateArray(double xv, const double* x, const double* y, const double* y2, int n) {
    if (n < 2)
        return 0.0;
    int lo = 0;
    int hi = n - 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (xv < x[mid])
            hi = mid;
        else
            lo = mid;
    }
    const double h = x[hi] - x[lo];
    if (!(h > 0))
        return 0.0;
    const double a = (x[hi] - xv) / h;
    const double b = 1 - a;
    return a * y[lo] + b * y[hi] + ((a * a * a - a) * y2[lo] + (b * b * b - b) * y2[hi]) * h * h / 6;
}

double SplineEvaluate(double xv, const std::vector<double>& x, const std::vector<double>& y,
                      const std::vector<double>& y2) {
    const int n = static_cast<int>(std::min({x.size(), y.size(), y2.size()}));
    return SplineEvaluateArray(xv, x.data(), y.data(), y2.data(), n);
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

int IntLog2(int n) {
    if (n <= 0) {
        KyrMessageBox("Error:Value of argument must be positive integer in log2 function. -1 returned");
        return -1;
    }
    int count = 0;
    while (n > 1)
        n /= 2, ++count;
    return count;
}

double LogBase(int base, double x) {
    if (base <= 0 || x <= 0) {
        KyrMessageBox("Error:Values of base and argument must be positive in log function. -1 returned");
        return -1;
    }
    return std::log(x) / std::log(static_cast<double>(base));
}

double Ran1(long& seed) {
    constexpr long kA = 16807, kM = 2147483647, kQ = 127773, kR = 2836;
    constexpr int kTable = 32;
    constexpr long kDiv = 1 + (kM - 1) / kTable;
    constexpr double kScale = 4.656612875245797e-10;
    constexpr double kMax = 0.9999999999999997;
    static long s_last = 0;
    static long s_table[kTable];
    auto step = [&](long& s) {
        const long k = s / kQ;
        s = kA * (s - k * kQ) - kR * k;
        if (s < 0)
            s += kM;
    };
    if (seed <= 0 || s_last == 0) {
        seed = seed < 0 ? -seed : 1;
        for (int j = kTable + 7; j >= 0; --j) {
            step(seed);
            if (j < kTable)
                s_table[j] = seed;
        }
        s_last = s_table[0];
    }
    step(seed);
    const int j = static_cast<int>(s_last / kDiv);
    s_last = s_table[j];
    s_table[j] = seed;
    return std::min(kScale * static_cast<double>(s_last), kMax);
}

namespace {

void NegativeIndexMessages() {
    KyrMessageBox("ERROR:Search Function Called with negative index");
    KyrMessageBox("It is advisable to abort the program");
}

bool SearchRange(int value, const int* values, int count, int& from, int& to) {
    if (from < 0 || to < 0) {
        NegativeIndexMessages();
        return false;
    }
    if (to < from)
        std::swap(from, to);
    if (count <= 0 || values == nullptr) {
        from = -1;
        return false;
    }
    const int last = std::min(to, count - 1);
    for (int i = from; i <= last; ++i) {
        if (values[i] == value) {
            from = i;
            return true;
        }
    }
    from = to + 1;
    return false;
}

}  // namespace

bool FindIntInRange(int value, const std::vector<int>& values, int& from, int& to) {
    return SearchRange(value, values.data(), static_cast<int>(values.size()), from, to);
}

int FindIntInVector(int value, const std::vector<int>& values) {
    int from = 0;
    int to = static_cast<int>(values.size()) - 1;
    return FindIntInRange(value, values, from, to) ? from : -1;
}

bool FindIntInArray(int value, const int* values, int count, int& from, int& to) {
    return SearchRange(value, values, count, from, to);
}

bool RemoveIntFromVector(std::vector<int>& values, int value) {
    const auto it = std::find(values.begin(), values.end(), value);
    if (it == values.end())
        return false;
    values.erase(it);
    return true;
}

void ZeroIntVector(std::vector<int>& values) {
    std::fill(values.begin(), values.end(), 0);
}
void ZeroDoubleVector(std::vector<double>& values) {
    std::fill(values.begin(), values.end(), 0.0);
}
