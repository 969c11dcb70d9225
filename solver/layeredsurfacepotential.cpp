// Surface potential of a point current on a layered soil by direct numerical Hankel transform of the
// resistivity transform. Complex images fitted over a finite range of λ lose the far field of soils
// whose layers differ much in thickness; the transform has no such range and holds at every distance.
//
// With T1 the top resistivity, 2π·V(r) = T1/r + ∫ (T(λ) − T1)·J0(λr) dλ. The remainder f = T − T1 is
// smooth, decays like exp(−2λ·h1) and near λ = 0 may fall within a width of about (1 − |k|)/(2·depth)
// when a resistive basement lies under conductive layers, so the integral runs over panels that
// double in width from a tiny first one (resolving every scale of f), are never wider than the
// thinnest layer's scale or half a period of J0, and past twenty half periods continues between the
// zeros of J0 with the partial sums extrapolated by Wynn's epsilon algorithm.

#include "solver/layeredsurfacepotential.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kNodes = 16;
/// f has fallen to exp(-2·kDecay) of its size at λ = kDecay / h1.
constexpr double kDecay = 20.0;
/// The first panel ends at this fraction of 1/depth of the deepest interface.
constexpr double kFirstPanel = 1e-4;
/// Half periods of J0 integrated panel by panel before the extrapolated tail begins.
constexpr double kDirectHalfPeriods = 20.0;
constexpr int kMostTailIntervals = 80;
/// Relative to the smallest layer resistivity over r.
constexpr double kTolerance = 1e-10;

struct GaussLegendreRule {
    std::array<double, kNodes> x{};
    std::array<double, kNodes> w{};
};

/// Nodes and weights of the 16-point Gauss-Legendre rule on [-1, 1], by Newton's method on P16.
const GaussLegendreRule& Rule() {
    static const GaussLegendreRule rule = [] {
        GaussLegendreRule r;
        for (int i = 0; i < kNodes; ++i) {
            double x = std::cos(kPi * (i + 0.75) / (kNodes + 0.5));
            double derivative = 1.0;
            for (int iteration = 0; iteration < 100; ++iteration) {
                double p0 = 1.0, p1 = x;
                for (int n = 2; n <= kNodes; ++n) {
                    const double p2 = ((2.0 * n - 1.0) * x * p1 - (n - 1.0) * p0) / n;
                    p0 = p1;
                    p1 = p2;
                }
                derivative = kNodes * (x * p1 - p0) / (x * x - 1.0);
                const double dx = p1 / derivative;
                x -= dx;
                if (std::fabs(dx) < 1e-16)
                    break;
            }
            r.x[static_cast<std::size_t>(i)] = x;
            r.w[static_cast<std::size_t>(i)] = 2.0 / ((1.0 - x * x) * derivative * derivative);
        }
        return r;
    }();
    return rule;
}

/// ∫ f(λ)·J0(λr) dλ over [a, b].
template <class F>
double Panel(const F& f, double r, double a, double b) {
    const GaussLegendreRule& rule = Rule();
    const double half = 0.5 * (b - a), mid = 0.5 * (a + b);
    double sum = 0.0;
    for (int i = 0; i < kNodes; ++i) {
        const double lambda = mid + half * rule.x[static_cast<std::size_t>(i)];
        sum += rule.w[static_cast<std::size_t>(i)] * f(lambda) * std::cyl_bessel_j(0.0, lambda * r);
    }
    return half * sum;
}

/// The limit of the partial sums by Wynn's epsilon algorithm (the last even column of the table).
double WynnLimit(const std::vector<double>& sums) {
    std::vector<double> previous(sums.size() + 1, 0.0), current(sums.begin(), sums.end());
    double estimate = sums.back();
    for (std::size_t column = 1; current.size() > 1; ++column) {
        std::vector<double> next(current.size() - 1);
        for (std::size_t i = 0; i + 1 < current.size(); ++i) {
            const double difference = current[i + 1] - current[i];
            if (difference == 0.0)
                return current[i + 1];
            next[i] = previous[i + 1] + 1.0 / difference;
        }
        previous = std::move(current);
        current = std::move(next);
        if (column % 2 == 0)
            estimate = current.back();
    }
    return estimate;
}

}  // namespace

double ResistivityTransform(const std::vector<SoilLayer>& layers, double lambda) {
    double t = layers.back().dResistivity;
    for (std::size_t i = layers.size() - 1; i-- > 0;) {
        const double rho = layers[i].dResistivity;
        const double th = std::tanh(lambda * layers[i].dThickness);
        t = (t + rho * th) / (1.0 + t * th / rho);
    }
    return t;
}

double LayeredSurfacePotential(const std::vector<SoilLayer>& layers, double r) {
    if (layers.empty() || !(r > 0.0))
        return std::numeric_limits<double>::quiet_NaN();
    const double rho1 = layers.front().dResistivity;
    double thinnest = std::numeric_limits<double>::infinity(), depth = 0.0, smallestRho = rho1;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        smallestRho = std::min(smallestRho, layers[i].dResistivity);
        if (i + 1 < layers.size() && layers[i].dThickness > 0.0) {
            thinnest = std::min(thinnest, layers[i].dThickness);
            depth += layers[i].dThickness;
        }
    }
    if (!(depth > 0.0))
        return rho1 / (2.0 * kPi * r);
    const auto f = [&layers, rho1](double lambda) { return ResistivityTransform(layers, lambda) - rho1; };
    const double end = kDecay / layers.front().dThickness;
    const double halfPeriod = kPi / r;
    const double widest = std::min(1.0 / thinnest, halfPeriod);
    const double tailStart = std::min(end, kDirectHalfPeriods * halfPeriod);

    double integral = 0.0, a = 0.0, b = kFirstPanel / depth;
    while (a < tailStart) {
        b = std::min(b, tailStart);
        integral += Panel(f, r, a, b);
        a = b;
        b = a + std::min(a, widest);
    }
    if (a < end) {
        // Between the zeros of J0, near (k − 1/4)·π/r, the pieces alternate in sign.
        const double tolerance = kTolerance * smallestRho / r;
        double zero = (std::ceil(a / halfPeriod + 0.25) - 0.25) * halfPeriod;
        integral += Panel(f, r, a, zero);
        std::vector<double> sums;
        double sum = 0.0, limit = 0.0, lastLimit = std::numeric_limits<double>::infinity();
        for (int k = 0; k < kMostTailIntervals && zero < end; ++k) {
            sum += Panel(f, r, zero, zero + halfPeriod);
            zero += halfPeriod;
            sums.push_back(sum);
            limit = sums.size() >= 3 ? WynnLimit(sums) : sum;
            if (std::fabs(limit - lastLimit) < tolerance)
                break;
            lastLimit = limit;
        }
        integral += limit;
    }
    return (rho1 / r + integral) / (2.0 * kPi);
}
