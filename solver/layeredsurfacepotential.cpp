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
#include <vector>

#include "numeric/gausslegendre.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kNodes = 8;
/// f has fallen to exp(-2·kDecay) of its size at λ = kDecay / h1.
constexpr double kDecay = 16.0;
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

/// Nodes and weights of the 8-point Gauss-Legendre rule on [-1, 1].
const GaussLegendreRule& Rule() {
    static const GaussLegendreRule rule = [] {
        GaussLegendreRule r;
        numeric::GaussLegendre(kNodes, r.x.data(), r.w.data());
        return r;
    }();
    return rule;
}

/// J0 by cubic Hermite interpolation in a table (with J0' = −J1) below kTableEnd, by Hankel's
/// asymptotic expansion above; both within about 1e-11. The library's Bessel function costs as
/// much as the whole layered transform at each node.
constexpr double kTableEnd = 25.0;
constexpr double kTableStep = 1.0 / 128.0;
constexpr int kTableSize = static_cast<int>(kTableEnd / kTableStep) + 2;

struct BesselTable {
    std::vector<double> j0, slope;
};

const BesselTable& Table() {
    static const BesselTable table = [] {
        BesselTable t;
        t.j0.resize(kTableSize);
        t.slope.resize(kTableSize);
        for (int i = 0; i < kTableSize; ++i) {
            t.j0[static_cast<std::size_t>(i)] = std::cyl_bessel_j(0.0, i * kTableStep);
            t.slope[static_cast<std::size_t>(i)] = -std::cyl_bessel_j(1.0, i * kTableStep) * kTableStep;
        }
        return t;
    }();
    return table;
}

double BesselJ0(double x) {
    if (x < kTableEnd) {
        const BesselTable& t = Table();
        const double position = x / kTableStep;
        const auto i = static_cast<std::size_t>(position);
        const double u = position - static_cast<double>(i), v = 1.0 - u;
        return (t.j0[i] * (1.0 + 2.0 * u) + t.slope[i] * u) * v * v +
               (t.j0[i + 1] * (1.0 + 2.0 * v) - t.slope[i + 1] * v) * u * u;
    }
    // J0 = √(2/πx)·(P·cos χ − Q·sin χ), χ = x − π/4, with the terms a_k = a_{k−1}·(2k − 1)²/(8k·x).
    double p = 0.0, q = 0.0, term = 1.0;
    for (int k = 0; k < 12; ++k) {
        if (k > 0)
            term *= (2.0 * k - 1.0) * (2.0 * k - 1.0) / (8.0 * k * x);
        const double signed_ = (k / 2) % 2 == 0 ? term : -term;
        if (k % 2 == 0)
            p += signed_;
        else
            q -= signed_;
    }
    const double chi = x - 0.25 * kPi;
    return std::sqrt(2.0 / (kPi * x)) * (p * std::cos(chi) - q * std::sin(chi));
}

/// ∫ f(λ)·J0(λr) dλ over [a, b].
template <class F>
double Panel(const F& f, double r, double a, double b) {
    const GaussLegendreRule& rule = Rule();
    const double half = 0.5 * (b - a), mid = 0.5 * (a + b);
    double sum = 0.0;
    for (int i = 0; i < kNodes; ++i) {
        const double lambda = mid + half * rule.x[static_cast<std::size_t>(i)];
        sum += rule.w[static_cast<std::size_t>(i)] * f(lambda) * BesselJ0(lambda * r);
    }
    return half * sum;
}

/// Wynn's epsilon algorithm kept as the newest ascending diagonal of its table: each partial sum
/// added updates it in place and gives the current estimate of the limit.
class WynnEpsilon {
public:
    double Add(double sum) {
        diagonal_.push_back(sum);
        const std::size_t n = diagonal_.size() - 1;
        double newer = 0.0;
        for (std::size_t j = n; j >= 1; --j) {
            const double older = newer;
            newer = diagonal_[j - 1];
            const double difference = diagonal_[j] - newer;
            diagonal_[j - 1] =
                difference != 0.0 ? older + 1.0 / difference : std::numeric_limits<double>::max();
        }
        return n % 2 == 0 ? diagonal_[0] : diagonal_[1];
    }

private:
    std::vector<double> diagonal_;
};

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
        WynnEpsilon wynn;
        double sum = 0.0, limit = 0.0, lastLimit = std::numeric_limits<double>::infinity();
        for (int k = 0; k < kMostTailIntervals && zero < end; ++k) {
            sum += Panel(f, r, zero, zero + halfPeriod);
            zero += halfPeriod;
            limit = wynn.Add(sum);
            if (k >= 2 && std::fabs(limit - lastLimit) < tolerance)
                break;
            lastLimit = limit;
        }
        // Where f has died out before the extrapolation settled, the plain sum is the integral.
        integral += zero < end ? limit : sum;
    }
    return (rho1 / r + integral) / (2.0 * kPi);
}
