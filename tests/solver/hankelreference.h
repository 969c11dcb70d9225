#pragma once

// Test-only reference for the surface potential of a point current on a layered soil: the Hankel
// integral of the resistivity transform, summed piece by piece between the zeros of J0 with adaptive
// Gauss-Kronrod quadrature on every piece, and the far tail by repeated averaging of the partial sums.
// It shares nothing with the solver's own transform.

#include <cmath>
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

/// Potential (V/A) at distance r on the surface from a unit current entering at the surface:
/// (ρ1/r + ∫ (T(λ) − ρ1)·J0(λr) dλ) / 2π.
inline double ReferenceSurfacePotential(const std::vector<SoilLayer>& layers, double r) {
    const double rho1 = layers.front().dResistivity;
    const auto integrand = [&](double lambda) {
        return (ReferenceResistivityTransform(layers, lambda) - rho1) * std::cyl_bessel_j(0.0, lambda * r);
    };
    // Past λ = 25/h1 the remainder has fallen below e^-50 of its size.
    const double end = 25.0 / layers.front().dThickness;
    constexpr int kDirectPieces = 400;
    constexpr int kAveragedPieces = 24;
    // Pieces far out are tiny against the whole; they need only an absolute tolerance.
    const double absolute = 1e-12 * rho1 / r;
    double sum = 0.0, lower = 0.0;
    std::vector<double> partial;
    for (int m = 1; lower < end && m <= kDirectPieces + kAveragedPieces; ++m) {
        const double upper = std::min(BesselJ0Zero(m) / r, end);
        sum += AdaptiveIntegral(integrand, lower, upper, 1e-11, 0, absolute);
        lower = upper;
        if (m >= kDirectPieces)
            partial.push_back(sum);
    }
    // The pieces alternate with a slowly changing size: averaging neighbours repeatedly converges.
    if (lower < end)
        for (std::size_t level = 1; level < partial.size(); ++level)
            for (std::size_t i = 0; i + level < partial.size(); ++i)
                partial[i] = 0.5 * (partial[i] + partial[i + 1]);
    const double integral = lower < end ? partial.front() : sum;
    return (rho1 / r + integral) / (2.0 * std::numbers::pi);
}

}  // namespace solvertest
