#include "common/cubicspline.h"

#include <algorithm>
#include <cmath>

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

void ResampleBySpline(std::vector<double>& values, int count) {
    const int n = static_cast<int>(values.size());
    if (n < 4 || count < 2)
        return;
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        x[i] = i;
    std::vector<double> y2;
    if (!SplineSecondDerivatives(x, values, y2, INFINITY, INFINITY))
        return;
    std::vector<double> out(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j)
        out[j] = SplineEvaluate(static_cast<double>(n - 1) * j / (count - 1), x, values, y2);
    values = std::move(out);
}
