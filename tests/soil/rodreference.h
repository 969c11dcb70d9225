#pragma once

// Test-only reference for vertical rods in a two-layer soil: the classical image series of a point
// current, with the source and the observation in either layer, integrated in closed form over
// uniform line currents on thin rods (pieces on one axis seen at the rod's radius). Each rod is an
// equipotential conductor made of pieces; it shares nothing with the solver's segment integrals.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace soiltest {

struct TwoLayerSoil {
    double rho1 = 100.0;  ///< top layer, ohm-m
    double rho2 = 100.0;  ///< bottom layer, ohm-m
    double h = 1.0;       ///< top layer thickness, m
};

/// One vertical piece of a conductor: plan position, top and bottom depth (m, positive down), radius
/// (m) and the conductor (group) it belongs to. A piece lies in one layer.
struct RodPiece {
    double x = 0.0, y = 0.0;
    double top = 0.0, bottom = 0.0;
    double radius = 0.0;
    int group = 0;
};

/// ∫∫ 1/sqrt(r² + (alpha + s·u + t·v)²) over u in [u1, u2] and v in [v1, v2] (s, t = ±1): the second
/// antiderivative w·asinh(w/r) - sqrt(w² + r²) at the four corners.
inline double LinePairIntegral(double r, double alpha, int s, double u1, double u2, int t, double v1,
                               double v2) {
    auto g2 = [r](double w) { return w * std::asinh(w / r) - std::hypot(w, r); };
    const double x1 = std::min(s * u1, s * u2), x2 = std::max(s * u1, s * u2);
    const double y1 = std::min(t * v1, t * v2), y2 = std::max(t * v1, t * v2);
    return g2(alpha + x2 + y2) - g2(alpha + x2 + y1) - g2(alpha + x1 + y2) + g2(alpha + x1 + y1);
}

/// Mean potential (V/A) over piece `o` when a unit current leaves piece `p` evenly along it.
inline double PieceMutual(const TwoLayerSoil& soil, const RodPiece& p, const RodPiece& o) {
    const double k = (soil.rho2 - soil.rho1) / (soil.rho2 + soil.rho1);
    const double h = soil.h;
    const double r = std::max(std::hypot(p.x - o.x, p.y - o.y), std::max(p.radius, o.radius));
    const bool sourceBelow = p.top >= h - 1e-12, fieldBelow = o.top >= h - 1e-12;
    // One image: 1/R(alpha + s·z_source + t·z_field), integrated over both pieces.
    auto term = [&](double alpha, int s, int t) {
        return LinePairIntegral(r, alpha, s, p.top, p.bottom, t, o.top, o.bottom);
    };
    double sum = 0.0, rho = soil.rho1;
    if (!sourceBelow && !fieldBelow) {
        sum = term(0.0, -1, 1) + term(0.0, 1, 1);
        double kn = 1.0;
        for (int n = 1; n < 100000 && std::fabs(kn) > 1e-17; ++n) {
            kn *= k;
            const double d = 2.0 * n * h;
            sum += kn * (term(d, -1, 1) + term(d, 1, -1) + term(d, 1, 1) + term(d, -1, -1));
        }
    } else if (sourceBelow != fieldBelow) {
        // Through the interface: the source in one layer, the field in the other (reciprocal).
        const int s = sourceBelow ? 1 : -1;
        double kn = 1.0;
        for (int n = 0; n < 100000 && std::fabs(kn) > 1e-17; ++n, kn *= k)
            sum += kn * (term(2.0 * n * h, s, -s) + term(2.0 * n * h, 1, 1));
        sum *= 1.0 + k;
    } else {
        rho = soil.rho2;
        sum = term(0.0, -1, 1) - k * term(-2.0 * h, 1, 1);
        double kn = 1.0 - k * k;
        for (int n = 0; n < 100000 && std::fabs(kn) > 1e-17; ++n, kn *= k)
            sum += kn * term(2.0 * n * h, 1, 1);
    }
    return rho / (4.0 * std::numbers::pi) * sum / ((p.bottom - p.top) * (o.bottom - o.top));
}

/// The potentials of the conductors (groups 0 .. n - 1 of `pieces`) when `currents` (amperes) enter
/// them: every conductor equipotential, its current shared out over its pieces as the soil takes it.
inline std::vector<double> ConductorPotentials(const TwoLayerSoil& soil, const std::vector<RodPiece>& pieces,
                                               const std::vector<double>& currents) {
    const int n = static_cast<int>(pieces.size());
    const int groups = static_cast<int>(currents.size());
    const int size = n + groups;
    // Unknowns: the piece currents, then the conductor potentials.
    std::vector<double> a(static_cast<std::size_t>(size * size), 0.0), b(static_cast<std::size_t>(size), 0.0);
    auto at = [&a, size](int row, int column) -> double& {
        return a[static_cast<std::size_t>(row * size + column)];
    };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            at(i, j) =
                PieceMutual(soil, pieces[static_cast<std::size_t>(j)], pieces[static_cast<std::size_t>(i)]);
        at(i, n + pieces[static_cast<std::size_t>(i)].group) = -1.0;
    }
    for (int g = 0; g < groups; ++g) {
        for (int j = 0; j < n; ++j)
            if (pieces[static_cast<std::size_t>(j)].group == g)
                at(n + g, j) = 1.0;
        b[static_cast<std::size_t>(n + g)] = currents[static_cast<std::size_t>(g)];
    }
    // Gaussian elimination with partial pivoting.
    for (int c = 0; c < size; ++c) {
        int pivot = c;
        for (int r = c + 1; r < size; ++r)
            if (std::fabs(at(r, c)) > std::fabs(at(pivot, c)))
                pivot = r;
        for (int k = 0; k < size; ++k)
            std::swap(at(c, k), at(pivot, k));
        std::swap(b[static_cast<std::size_t>(c)], b[static_cast<std::size_t>(pivot)]);
        for (int r = c + 1; r < size; ++r) {
            const double f = at(r, c) / at(c, c);
            for (int k = c; k < size; ++k)
                at(r, k) -= f * at(c, k);
            b[static_cast<std::size_t>(r)] -= f * b[static_cast<std::size_t>(c)];
        }
    }
    std::vector<double> x(static_cast<std::size_t>(size));
    for (int r = size - 1; r >= 0; --r) {
        double v = b[static_cast<std::size_t>(r)];
        for (int k = r + 1; k < size; ++k)
            v -= at(r, k) * x[static_cast<std::size_t>(k)];
        x[static_cast<std::size_t>(r)] = v / at(r, r);
    }
    return {x.begin() + n, x.end()};
}

/// A probe of `length` at (x, y) in the three pieces the interpretation cuts it into: lengths
/// shrinking downwards by the golden ratio (the probe lies above every interface).
inline std::vector<RodPiece> GoldenProbe(double x, double y, double length, double radius, int group) {
    constexpr double kShrink = 0.618034;
    std::vector<RodPiece> pieces;
    double top = 0.0, piece = length * 0.381966 / (1.0 - kShrink * kShrink * kShrink);
    for (int i = 0; i < 3; ++i, piece *= kShrink) {
        pieces.push_back({x, y, top, top + piece, radius, group});
        top += piece;
    }
    return pieces;
}

}  // namespace soiltest
