/*
 * Samples a potential function around a point, at the point's own height, and turns complex
 * differences into step voltages. The gradient variants difference samples half a step either side
 * and combine perpendicular pairs in quadrature. The others compare the point with samples a full
 * step away and keep the largest difference. No state survives a call.
 */
#include "solver/stepvoltages.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/segmentgeometry.h"

namespace {

using Complex = std::complex<double>;

/// Half the diagonal of a square of side D, in units of D: the diagonal samples lie D/2 from the
/// centre.
constexpr double kDiagonalFactor = 0.3535533906;

/// The axis pair (x, then y) and the diagonal pair of differences across the point.
struct Differences {
    Complex x, y, d1, d2;
};

Differences Across(const EarthPotential& earth, const Point3D& p, double d) {
    const double h = d / 2.0;
    const double g = d * kDiagonalFactor;
    auto at = [&](double dx, double dy) { return earth(Point3D(p.x + dx, p.y + dy, p.z)); };
    // For d = 1 the axis samples lie 0.5 out and the diagonal ones at (±0.354, ±0.354), also 0.5
    // out, so all four differences span d.
    return {at(h, 0) - at(-h, 0), at(0, h) - at(0, -h), at(g, g) - at(-g, -g), at(g, -g) - at(-g, g)};
}

Complex LargerPair(double axes, double diagonals) {
    return std::sqrt(axes > diagonals ? axes : diagonals);
}

}  // namespace

Complex StepVoltageGradient(const EarthPotential& earth, const Point3D& p, double d) {
    const Differences s = Across(earth, p, d);
    return LargerPair(std::norm(s.x) + std::norm(s.y), std::norm(s.d1) + std::norm(s.d2));
}

Complex StepVoltageGradient4(const EarthPotential& earth, const Point3D& p, double d) {
    const Differences s = Across(earth, p, d);
    // Halving averages the two pairs: a uniform 3 V/m along x with d = 1 gives 9 from the axes and
    // 4.5 + 4.5 from the diagonals, hence 3.
    return std::sqrt((std::norm(s.x) + std::norm(s.y) + std::norm(s.d1) + std::norm(s.d2)) / 2.0);
}

Complex StepVoltageInPolygon(const EarthPotential& earth, const Point3D& p, double d,
                             const std::vector<Point3D>& polygon) {
    const double h = d / 2.0;
    Complex v[8];
    bool outside = false;
    for (int k = 0; k < 8; ++k) {
        const double angle = k * std::numbers::pi / 4.0;
        const Point3D q(p.x + h * std::cos(angle), p.y + h * std::sin(angle), p.z);
        if (PointInPolygon(polygon, q)) {
            v[k] = earth(q);
        } else {
            v[k] = 0.0;
            outside = true;
        }
    }
    if (outside) {
        const Complex centre = earth(p);
        Complex mirrored[8];
        for (int k = 0; k < 8; ++k) {
            const Complex opposite = v[(k + 4) % 8];
            // A centre of 10 and an opposite value of 12 give 8, so the difference becomes 4,
            // twice the one-sided 2. With both ends outside, both stay zero and add nothing.
            mirrored[k] = v[k] == Complex() && opposite != Complex() ? 2.0 * centre - opposite : v[k];
        }
        std::copy(mirrored, mirrored + 8, v);
    }
    return LargerPair(std::norm(v[0] - v[4]) + std::norm(v[2] - v[6]),
                      std::norm(v[1] - v[5]) + std::norm(v[3] - v[7]));
}

Complex MaxStepVoltageSearch(const EarthPotential& earth, const Point3D& p, double d) {
    const Complex centre = earth(p);
    Complex result;
    double best = 0.0;
    double theta = 0.0;
    double half = std::numbers::pi / 4.0;
    for (int pass = 0; pass < 5; ++pass) {
        double bestAngle = theta;
        // The first pass tries 45, -45, 225 and 135 degrees; if 45 wins, the next tries 67.5, 22.5
        // and their opposites.
        for (double phi :
             {theta + half, theta - half, theta + half + std::numbers::pi, theta - half + std::numbers::pi}) {
            const Complex difference =
                centre - earth(Point3D(p.x + d * std::cos(phi), p.y + d * std::sin(phi), p.z));
            if (std::abs(difference) > best) {
                best = std::abs(difference);
                result = difference;
                bestAngle = phi;
            }
        }
        // Since best carries over, a pass without a larger difference keeps theta and only narrows
        // the offset, to 2.8125 degrees in the fifth.
        theta = bestAngle;
        half /= 2.0;
    }
    return result;
}

Complex MaxStepVoltage(const EarthPotential& earth, const Point3D& p, double d, int n) {
    const Complex centre = earth(p);
    Complex result;
    double best = 0.0;
    for (int i = 0; i < n; ++i) {
        const double phi = i * 2.0 * std::numbers::pi / n;
        const Complex difference =
            centre - earth(Point3D(p.x + d * std::cos(phi), p.y + d * std::sin(phi), p.z));
        // Strict comparison keeps the first of equal angles; n of zero or less leaves the result
        // 0.
        if (std::abs(difference) > best) {
            best = std::abs(difference);
            result = difference;
        }
    }
    return result;
}

double PathStepVoltage(const EarthPotential& earth, const Point3D& p, double d) {
    const Complex centre = earth(p);
    double best = 0.0;
    for (int k = 0; k < 8; ++k) {
        const double phi = k * std::numbers::pi / 4.0;
        // These are the angles of MaxStepVoltage with n = 8, but only the magnitude is kept, not
        // the phase.
        best = std::max(
            best, std::abs(centre - earth(Point3D(p.x + d * std::cos(phi), p.y + d * std::sin(phi), p.z))));
    }
    return best;
}
