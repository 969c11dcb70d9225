#pragma once

// Test-only reference for the potential of a point current in a layered soil, at the surface or
// buried: the Hankel integral of the layered-earth spectrum, summed piece by piece between the zeros of J0
// with adaptive Gauss-Kronrod quadrature on every piece, and the far tail by repeated averaging of the
// partial sums. It shares nothing with the solver's own transform.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "solver/soillayer.h"
#include "tests/solver/pairquadrature.h"

namespace solvertest {

/// The resistivity transform, built bottom up from each interface's reflection coefficient.
inline double ReferenceResistivityTransform(const std::vector<SoilLayer>& layers, double lambda) {
    double below = layers.back().dResistivity;
    for (int i = static_cast<int>(layers.size()) - 2; i >= 0; --i) {
        const double rho = layers[static_cast<std::size_t>(i)].dResistivity;
        const double k = (below - rho) / (below + rho);
        const double e = k * std::exp(-2.0 * lambda * layers[static_cast<std::size_t>(i)].dThickness);
        below = rho * (1.0 + e) / (1.0 - e);
    }
    return below;
}

/// The m-th positive zero of J0 (m ≥ 1): McMahon's estimate polished by Newton's method.
inline double BesselJ0Zero(int m) {
    const double beta = (m - 0.25) * std::numbers::pi;
    double x = beta + 1.0 / (8.0 * beta);
    for (int i = 0; i < 8; ++i)
        x += std::cyl_bessel_j(0.0, x) / std::cyl_bessel_j(1.0, x);
    return x;
}

/// ∫ f(λ)·J0(λr) dλ from 0 to `end`, f smooth: adaptive quadrature piece by piece between the zeros
/// of J0, and past 400 pieces the partial sums averaged (the pieces alternate with a slowly changing
/// size, so repeated averaging of neighbours converges). `absolute` bounds the error of far pieces.
template <class F>
double ReferenceHankelJ0(const F& f, double r, double end, double absolute) {
    const auto integrand = [&](double lambda) { return f(lambda) * std::cyl_bessel_j(0.0, lambda * r); };
    constexpr int kDirectPieces = 400;
    constexpr int kAveragedPieces = 24;
    double sum = 0.0, lower = 0.0;
    std::vector<double> partial;
    for (int m = 1; lower < end && m <= kDirectPieces + kAveragedPieces; ++m) {
        const double upper = std::min(BesselJ0Zero(m) / r, end);
        sum += AdaptiveIntegral(integrand, lower, upper, 1e-11, 0, absolute);
        lower = upper;
        if (m >= kDirectPieces)
            partial.push_back(sum);
    }
    if (lower < end)
        for (std::size_t level = 1; level < partial.size(); ++level)
            for (std::size_t i = 0; i + level < partial.size(); ++i)
                partial[i] = 0.5 * (partial[i] + partial[i + 1]);
    return lower < end ? partial.front() : sum;
}

/// Potential (V/A) at distance r on the surface from a unit current entering at the surface:
/// (ρ1/r + ∫ (T(λ) − ρ1)·J0(λr) dλ) / 2π.
inline double ReferenceSurfacePotential(const std::vector<SoilLayer>& layers, double r) {
    const double rho1 = layers.front().dResistivity;
    // Past λ = 25/h1 the remainder has fallen below e^-50 of its size; far pieces are tiny against
    // the whole and need only an absolute tolerance.
    const double integral =
        ReferenceHankelJ0([&](double lambda) { return ReferenceResistivityTransform(layers, lambda) - rho1; },
                          r, 25.0 / layers.front().dThickness, 1e-12 * rho1 / r);
    return (rho1 / r + integral) / (2.0 * std::numbers::pi);
}

/// The spectral potential g(λ) of a unit point current at depth zs seen at depth zo (metres, positive
/// down) of the layered soil, V = ∫ g(λ)·J0(λr) dλ. g solves (σg')' − λ²σg = −(λ/2π)·δ(z − zs) with no
/// current through the surface and g → 0 deep down: with u1 the solution that meets the surface
/// condition, u2 the one that decays, and y = σu'/u their current-to-potential ratios,
/// g = (λ/2π)·(u2(z>)/u2(z<)) / (y1(z<) − y2(z<)). Both ratios are carried piece by piece in closed
/// form (tanh and the logarithm of the growth), so nothing overflows.
inline double ReferenceBuriedSpectrum(const std::vector<SoilLayer>& layers, double lambda, double zs,
                                      double zo) {
    const double upper = std::min(zs, zo), lower = std::max(zs, zo);
    const std::size_t n = layers.size();
    std::vector<double> top(n, 0.0);
    for (std::size_t i = 1; i < n; ++i)
        top[i] = top[i - 1] + layers[i - 1].dThickness;
    const auto sigmaLambda = [&](std::size_t i) { return lambda / layers[i].dResistivity; };
    // y1 from the surface down to `upper`.
    double y1 = 0.0;
    for (std::size_t i = 0; i < n && top[i] < upper; ++i) {
        const double end = i + 1 < n ? std::min(top[i + 1], upper) : upper;
        const double s = sigmaLambda(i), th = std::tanh(lambda * (end - top[i]));
        const double q = y1 / s;
        y1 = s * (th + q) / (1.0 + q * th);
    }
    // y2 from the bottom layer (where it is −σλ) up to `upper` through the interfaces and `lower`, the
    // log of u2's growth summed over the pieces above `lower`.
    std::vector<double> marks{lower};
    for (std::size_t i = 1; i < n; ++i)
        if (top[i] > upper && top[i] != lower)
            marks.push_back(top[i]);
    std::sort(marks.begin(), marks.end());
    double y2 = -sigmaLambda(n - 1), growth = 0.0;
    for (std::size_t m = marks.size(); m-- > 0;) {
        const double from = marks[m], to = m > 0 ? marks[m - 1] : upper;
        std::size_t layer = 0;
        while (layer + 1 < n && top[layer + 1] <= to)
            ++layer;
        const double s = sigmaLambda(layer), d = from - to;
        const double q = y2 / s, th = std::tanh(lambda * d);
        if (from <= lower)
            growth += lambda * d + std::log(((1.0 - q) + (1.0 + q) * std::exp(-2.0 * lambda * d)) / 2.0);
        y2 = s * (q - th) / (1.0 - q * th);
    }
    return lambda / (2.0 * std::numbers::pi) * std::exp(-growth) / (y1 - y2);
}

/// Potential (V/A) at horizontal distance r > 0 and depth zo from a unit point current at depth zs
/// (metres, positive down), either of them buried in any layer or at the surface. In one layer the
/// direct term 1/(4πσR) (and in the top layer its mirror in the surface) is taken out in closed
/// form; what remains decays at least like exp(−λ·d), d the shortest path by way of an interface
/// (or, between layers, |zo − zs|).
inline double ReferenceBuriedPotential(const std::vector<SoilLayer>& layers, double r, double zs, double zo) {
    const double upper = std::min(zs, zo), lower = std::max(zs, zo);
    std::size_t layer = 0;
    double top = 0.0;
    while (layer + 1 < layers.size() && top + layers[layer].dThickness <= upper)
        top += layers[layer++].dThickness;
    const double bottom =
        layer + 1 < layers.size() ? top + layers[layer].dThickness : std::numeric_limits<double>::infinity();
    const bool oneLayer = lower < bottom, mirrored = oneLayer && layer == 0;
    const double pi = std::numbers::pi, unit = layers[layer].dResistivity / (4.0 * pi);
    const double gap = lower - upper, mirror = upper + lower;
    double decay = gap;
    if (oneLayer)
        decay = std::min(mirrored ? std::numeric_limits<double>::infinity() : mirror - 2.0 * top,
                         2.0 * bottom - mirror);
    const auto remainder = [&](double lambda) {
        double g = ReferenceBuriedSpectrum(layers, lambda, zs, zo);
        if (oneLayer)
            g -= unit * std::exp(-lambda * gap);
        if (mirrored)
            g -= unit * std::exp(-lambda * mirror);
        return g;
    };
    double closed = oneLayer ? unit / std::hypot(r, gap) : 0.0;
    if (mirrored)
        closed += unit / std::hypot(r, mirror);
    const double scale = unit / std::hypot(r, gap + decay);
    return closed + ReferenceHankelJ0(remainder, r, 40.0 / decay, 1e-12 * scale);
}

}  // namespace solvertest
