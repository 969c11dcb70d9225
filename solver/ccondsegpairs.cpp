// Closed forms of the line and pair integrals of 1/R over segments and their images.

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/segmentgeometry.h"
#include "solver/ccondseg.h"
#include "solver/logratioasinh.h"

namespace {

/// Beyond this many times the longer length two segments count as points.
constexpr double kFarFieldFactor = 20.0;
/// |cos| above this: parallel; below kPerpendicularLimit: perpendicular.
constexpr double kParallelLimit = 0.9998;
// The cosines between the two limits go to the skew form, which divides by sinT: at 0.9998 the
// sine is still about 0.02, so that quotient stays bounded.
constexpr double kPerpendicularLimit = 1e-5;
/// Shifts of the two ends that differ by more than this mirror the image.
constexpr double kMirrorTolerance = 1e-4;
/// Logarithmic terms with smaller coordinates vanish (coordinate × log → 0).
constexpr double kTermThreshold = 1e-4;
/// Arc-tangent terms of skew pairs need a larger common-perpendicular distance than this.
constexpr double kSkewDistanceThreshold = 1e-8;

}  // namespace

// Integral of 1/R along a copy seen from a point: p and q run from that point to the copy's ends,
// u is its unit direction, and the result is ln((r2 + s2) / (r1 + s1)). With s1 = 0, r1 = 4, s2 =
// 3, r2 = 5 and a thin conductor, x = 8 / 4 and the result is ln 2.
double CCondSeg::ImageLineLog(const Point3D& p, const Point3D& q, const Point3D& u) const {
    const double s1 = u.Dot(p);
    const double s2 = u.Dot(q);
    const double r1 = p.Length();
    const double r2 = q.Length();
    const double a = dRadius;
    double x;
    if (s1 >= 0.0 && s2 >= 0.0) {
        // The radius floors keep the quotient finite when the point coincides with an end, where
        // both r and s are zero.
        x = (std::max(1.1 * a, r2) + s2) / (std::max(1.1 * a, r1) + s1);
    } else if (s1 <= 0.0 && s2 <= 0.0) {
        // Since (r + s)(r - s) is the squared distance from the axis, the quotient can be turned
        // over. With negative s, r - s adds two magnitudes, where r + s would cancel digits.
        x = (std::max(a, r1) - s1) / (std::max(a, r2) - s2);
    } else {
        // The foot of the perpendicular lies inside the copy: its squared distance from the axis,
        // floored by the radius, keeps the logarithm finite on the axis.
        const double rho2 = std::max(1.2 * a * a, u.Cross(p).SquaredLength());
        // The ends lie on opposite sides of the foot, so just one factor is rewritten through
        // rho2, the one whose s is negative. Here s1 > 0 > s2, so u runs from the second end
        // towards the first.
        if (s1 > 0.0)
            x = rho2 / ((r2 - s2) * (r1 + s1));
        else
            x = (r2 + s2) * (r1 - s1) / rho2;
    }
    return std::log(x);
}

// Double integral of 1/R over this segment and a copy of q whose ends are raised by dz1 and dz2.
// It carries no conductivity or 4π factor.
double CCondSeg::PairIntegral(const CCondSeg& q, double dz1, double dz2) const {
    const Point3D p1(q.ptEnd1.x, q.ptEnd1.y, q.ptEnd1.z + dz1);
    const Point3D p2(q.ptEnd2.x, q.ptEnd2.y, q.ptEnd2.z + dz2);
    Point3D v = q.ptDirection;
    // A mirrored copy climbs where q descends. Ends at z = -1 and -2 reflected in z = 0 get shifts
    // 2 and 4 and land at 1 and 2, so v.z must change sign. A horizontal segment has equal shifts
    // and needs no change.
    if (std::fabs(dz1 - dz2) > kMirrorTolerance)
        v.z = -v.z;
    const Point3D imageCentre(q.ptCentre.x, q.ptCentre.y, q.ptCentre.z + (dz1 + dz2) / 2.0);
    const double d = ptCentre.Distance(imageCentre);
    // At 20 lengths, the point form is off by at most about one part in 2400 for equal lengths.
    // Lengths 1 and 2 at distance 50 give 2 / 50 = 0.04.
    if (d > kFarFieldFactor * std::max(dLength, q.dLength))
        return dLength * q.dLength / d;
    // The absolute value sends antiparallel lines to the parallel form too.
    const double c = std::fabs(ptDirection.Dot(v));
    if (c > kParallelLimit)
        return PairIntegralParallel(p1, p2, v, q.dRadius, q.dLength);
    if (c < kPerpendicularLimit)
        return PairIntegralPerpendicular(p1, p2, v);
    return PairIntegralSkew(p1, p2, v, q.dLength);
}

// With G(x) = x·asinh(x / rho) - sqrt(x² + rho²), the integral is G(t + lengthQ) - G(t + lengthQ -
// L) - G(t) + G(t - L); the return statement groups its logarithms by common factor. For L =
// lengthQ = rho = 1 and t = 0 this is about 0.934. The direction is not needed, because t takes
// the smaller projection of the two ends.
double CCondSeg::PairIntegralParallel(const Point3D& p1, const Point3D& p2, const Point3D& /*v*/,
                                      double radiusQ, double lengthQ) const {
    const Point3D& u = ptDirection;
    const Point3D p = p1 - ptEnd1;
    const Point3D q = p2 - ptEnd1;
    // The image occupies [t, t + lengthQ] along this segment's axis, at distance rho from it.
    const double t = std::min(u.Dot(p), u.Dot(q));
    double rho = p.Cross(u).Length();
    // Collinear or coincident axes would give rho = 0 and a singular integrand, so the larger
    // radius stands in for the distance; 1e-8 covers two zero radii.
    rho = std::max({rho, dRadius, radiusQ, 1e-8});
    const double rho2 = rho * rho;
    const double L = dLength;
    auto F = [rho2](double x1, double x2) { return LogRatioAsinh(x1, x2, rho2); };
    auto R = [rho2](double x) { return std::sqrt(x * x + rho2); };
    return L * F(L - lengthQ - t, L - t) + (t + lengthQ) * F(t + lengthQ - L, t + lengthQ) - t * F(t - L, t) -
           R(t - L) - R(t + lengthQ) + R(t + lengthQ - L) + R(t);
}

double CCondSeg::PairIntegralPerpendicular(const Point3D& p1, const Point3D& p2, const Point3D& v) const {
    Point3D f, e;
    if (!CrossProjectLines(ptEnd1, ptEnd2, p1, p2, f, e))
        return -std::numeric_limits<double>::infinity();
    const Point3D& u = ptDirection;
    // Signed coordinates along each line, measured from the feet f and e. When a foot lies inside
    // its segment, the two coordinates have opposite signs.
    const double mu1 = (ptEnd1 - f).Dot(u);
    const double mu2 = (ptEnd2 - f).Dot(u);
    const double nu1 = (p1 - e).Dot(v);
    const double nu2 = (p2 - e).Dot(v);
    const double d = e.Distance(f);
    const double d2 = d * d;
    auto H = [](double x1, double x2, double c) { return LogRatioAsinhReversed(x1, x2, c); };
    double result = mu2 * H(nu2, nu1, mu2 * mu2 + d2) - mu1 * H(nu2, nu1, mu1 * mu1 + d2) +
                    nu2 * H(mu2, mu1, nu2 * nu2 + d2) - nu1 * H(mu2, mu1, nu1 * nu1 + d2);
    const double r11 = p1.Distance(ptEnd1);
    const double r21 = p2.Distance(ptEnd1);
    const double r12 = p1.Distance(ptEnd2);
    const double r22 = p2.Distance(ptEnd2);
    // The arc tangents divide by d and the corner distances. Each is at most π/2 and the sum is
    // multiplied by d, so at d = 1e-4 skipping them costs no more than 2π·d, about 6.3e-4.
    if (d > kTermThreshold && r11 > kTermThreshold && r21 > kTermThreshold && r12 > kTermThreshold &&
        r22 > kTermThreshold)
        result -= d * (std::atan(mu2 * nu2 / (d * r22)) - std::atan(mu2 * nu1 / (d * r12)) -
                       std::atan(mu1 * nu2 / (d * r21)) + std::atan(mu1 * nu1 / (d * r11)));
    return result;
}

// General angle between the lines. PairIntegral must have ruled out near-parallel pairs first, as
// the last term divides by sinT.
double CCondSeg::PairIntegralSkew(const Point3D& p1, const Point3D& p2, const Point3D& v,
                                  double /*lengthQ*/) const {
    Point3D f, e;
    if (!LineLineClosestPoints(ptEnd1, ptEnd2, p1, p2, f, e))
        return -1.0;
    const Point3D& u = ptDirection;
    // The signed cosine is needed here, unlike the absolute one PairIntegral tests: reversing v
    // changes the terms below.
    const double cosT = u.Dot(v);
    const double sinT = u.Cross(v).Length();
    const double mu1 = (ptEnd1 - f).Dot(u);
    const double mu2 = (ptEnd2 - f).Dot(u);
    const double nu1 = (p1 - e).Dot(v);
    const double nu2 = (p2 - e).Dot(v);
    const double d = e.Distance(f);
    // First digit: end of the image; second digit: end of this segment. The logarithms and arc
    // tangents below rely on this pairing.
    const double r11 = p1.Distance(ptEnd1);
    const double r21 = p2.Distance(ptEnd1);
    const double r12 = p1.Distance(ptEnd2);
    const double r22 = p2.Distance(ptEnd2);

    double result = 0.0;
    // nu2 - mu2·cosT is the component along v of the vector from this segment's second end to p2,
    // so the logarithm is the line integral along the image seen from that end. The other three
    // terms follow the same pattern.
    if (std::fabs(mu2) > kTermThreshold)
        result += mu2 * std::log((r22 + nu2 - mu2 * cosT) / (r12 + nu1 - mu2 * cosT));
    if (std::fabs(mu1) > kTermThreshold)
        result -= mu1 * std::log((r21 + nu2 - mu1 * cosT) / (r11 + nu1 - mu1 * cosT));
    if (std::fabs(nu2) > kTermThreshold)
        result += nu2 * std::log((r22 + mu2 - nu2 * cosT) / (r21 + mu1 - nu2 * cosT));
    if (std::fabs(nu1) > kTermThreshold)
        result -= nu1 * std::log((r12 + mu2 - nu1 * cosT) / (r11 + mu1 - nu1 * cosT));
    if (d > kSkewDistanceThreshold) {
        const double tanT = sinT / cosT;
        // At a right angle the first quotient tends to zero and the argument becomes mu·nu /
        // (d·r), as in the perpendicular form.
        auto A = [&](double mu, double nu, double r) {
            return std::atan(d / (tanT * r) + nu * mu * sinT / (r * d));
        };
        result -= (A(mu2, nu2, r22) - A(mu2, nu1, r12) - A(mu1, nu2, r21) + A(mu1, nu1, r11)) * d / sinT;
    }
    return result;
}
