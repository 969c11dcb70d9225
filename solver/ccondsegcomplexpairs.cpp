// Closed forms of the double integral of 1/R over a complex image of this segment (line 1: ends
// e1, e2, direction u, length L) and a real segment q (line 2: ends q1, q2, direction v, length
// L_Q): the real parallel, perpendicular and skew forms continued to complex coordinates.

#include <algorithm>
#include <cmath>
#include <limits>

#include "numeric/complexarith.h"
#include "solver/ccondseg.h"
#include "solver/complexlinegeometry.h"
#include "solver/imagecursor.h"
#include "solver/logratioasinh.h"

namespace {

using Complex = std::complex<double>;

/// Logarithmic terms with smaller coordinates vanish (coordinate × log → 0), and so do the
/// arc-tangent terms of perpendicular pairs closer than this.
constexpr double kTermThreshold = 1e-4;
/// Arc-tangent terms of skew pairs need a larger common-perpendicular distance than this.
constexpr double kSkewDistanceThreshold = 1e-8;

/// Coordinates of the four ends along their lines from the feet f (line 1) and e (line 2), the
/// distance of the feet and the four corner distances r_ab = |end a of q - end b of the image|.
struct CornerTerms {
    Complex mu1, mu2, nu1, nu2, d, r11, r21, r12, r22;

    CornerTerms(const ImageCursor& c, const CCondSeg& q, const ComplexPoint3D& f, const ComplexPoint3D& e) {
        mu1 = (c.end1 - f).Dot(c.direction);
        mu2 = (c.end2 - f).Dot(c.direction);
        nu1 = (q.ptEnd1 - e).Dot(q.ptDirection);
        nu2 = (q.ptEnd2 - e).Dot(q.ptDirection);
        d = (e - f).Length();
        r11 = (q.ptEnd1 - c.end1).Length();
        r21 = (q.ptEnd2 - c.end1).Length();
        r12 = (q.ptEnd1 - c.end2).Length();
        r22 = (q.ptEnd2 - c.end2).Length();
    }
};

}  // namespace

double CCondSeg::ComplexPairParallel(const ImageCursor& c, const CCondSeg& q) const {
    const ComplexPoint3D& u = c.direction;
    const ComplexPoint3D p = q.ptEnd1 - c.end1;
    const Complex along1 = p.Dot(u);
    const Complex along2 = (q.ptEnd2 - c.end1).Dot(u);
    // q occupies [t, t + L_Q] along the image's axis, at distance d from it.
    const Complex t = along1.real() <= along2.real() ? along1 : along2;
    Complex d = p.Cross(u).Length();
    const double radii = std::sqrt(dRadius * q.dRadius);
    if (radii > std::abs(d))
        d = radii;
    const Complex d2 = d * d;
    const double L = dLength;
    const double lq = q.dLength;
    // The terms meet at four abscissae only, each with its root sqrt(x² + d²) computed once.
    const Complex a = t - L;
    const Complex b = t + lq;
    const Complex e = b - L;
    auto R = [d2](Complex x) { return numeric::PrincipalSqrt(x * x + d2); };
    const Complex ra = R(a), rb = R(b), re = R(e), rt = R(t);
    const Complex integral = L * ComplexLogRatioAsinh(-e, -a, d2, re, ra) +
                             b * ComplexLogRatioAsinh(e, b, d2, re, rb) -
                             t * ComplexLogRatioAsinh(a, t, d2, ra, rt) - ra - rb + re + rt;
    return numeric::RealOfProduct(c.weight, integral);
}

double CCondSeg::ComplexPairPerpendicular(const ImageCursor& c, const CCondSeg& q) const {
    ComplexPoint3D f, e;
    if (!ComplexCrossProjectLines(c.end1, c.end2, q.ptEnd1, q.ptEnd2, f, e))
        return -std::numeric_limits<double>::infinity();
    const CornerTerms k(c, q, f, e);
    const Complex d2 = k.d * k.d;
    const Complex m1 = k.mu1 * k.mu1 + d2, m2 = k.mu2 * k.mu2 + d2;
    const Complex n1 = k.nu1 * k.nu1 + d2, n2 = k.nu2 * k.nu2 + d2;
    // sqrt(ν_a² + μ_b² + d²) for end a of q and end b of the image, each shared by two terms.
    const Complex w11 = numeric::PrincipalSqrt(k.nu1 * k.nu1 + m1);
    const Complex w21 = numeric::PrincipalSqrt(k.nu2 * k.nu2 + m1);
    const Complex w12 = numeric::PrincipalSqrt(k.nu1 * k.nu1 + m2);
    const Complex w22 = numeric::PrincipalSqrt(k.nu2 * k.nu2 + m2);
    Complex integral = k.mu2 * ComplexLogRatioAsinhReversed(k.nu2, k.nu1, m2, w22, w12) -
                       k.mu1 * ComplexLogRatioAsinhReversed(k.nu2, k.nu1, m1, w21, w11) +
                       k.nu2 * ComplexLogRatioAsinhReversed(k.mu2, k.mu1, n2, w22, w21) -
                       k.nu1 * ComplexLogRatioAsinhReversed(k.mu2, k.mu1, n1, w12, w11);
    const double smallest2 = std::min({numeric::SquaredMagnitude(k.d), numeric::SquaredMagnitude(k.r11),
                                       numeric::SquaredMagnitude(k.r21), numeric::SquaredMagnitude(k.r12),
                                       numeric::SquaredMagnitude(k.r22)});
    if (smallest2 > kTermThreshold * kTermThreshold) {
        auto A = [&k](Complex mu, Complex nu, Complex r) {
            return numeric::PrincipalAtan(numeric::Quotient(mu * nu, k.d * r));
        };
        integral -= k.d * (A(k.mu2, k.nu2, k.r22) - A(k.mu2, k.nu1, k.r12) - A(k.mu1, k.nu2, k.r21) +
                           A(k.mu1, k.nu1, k.r11));
    }
    return numeric::RealOfProduct(c.weight, integral);
}

double CCondSeg::ComplexPairSkew(const ImageCursor& c, const CCondSeg& q) const {
    ComplexPoint3D f, e;
    if (!ComplexLineLineClosestPoints(c.end1, c.end2, q.ptEnd1, q.ptEnd2, f, e))
        return -1.0;
    const CornerTerms k(c, q, f, e);
    const Complex cosT = c.direction.Dot(q.ptDirection);
    const Complex sinT = c.direction.Cross(q.ptDirection).Length();
    Complex integral = 0.0;
    if (numeric::ModulusExceeds(k.mu2, kTermThreshold))
        integral +=
            k.mu2 * numeric::LogOfQuotient(k.r22 + k.nu2 - k.mu2 * cosT, k.r12 + k.nu1 - k.mu2 * cosT);
    if (numeric::ModulusExceeds(k.mu1, kTermThreshold))
        integral -=
            k.mu1 * numeric::LogOfQuotient(k.r21 + k.nu2 - k.mu1 * cosT, k.r11 + k.nu1 - k.mu1 * cosT);
    if (numeric::ModulusExceeds(k.nu2, kTermThreshold))
        integral +=
            k.nu2 * numeric::LogOfQuotient(k.r22 + k.mu2 - k.nu2 * cosT, k.r21 + k.mu1 - k.nu2 * cosT);
    if (numeric::ModulusExceeds(k.nu1, kTermThreshold))
        integral -=
            k.nu1 * numeric::LogOfQuotient(k.r12 + k.mu2 - k.nu1 * cosT, k.r11 + k.mu1 - k.nu1 * cosT);
    if (numeric::ModulusExceeds(k.d, kSkewDistanceThreshold)) {
        // atan((d / tan θ + ν μ sin θ / d) / r): the two quotients shared by the four corners
        // once, then one reciprocal of r per corner.
        const Complex dOverTan = numeric::Quotient(k.d * cosT, sinT);
        const Complex sinOverD = numeric::Quotient(sinT, k.d);
        auto A = [&](Complex mu, Complex nu, Complex r) {
            return numeric::PrincipalAtan((dOverTan + nu * mu * sinOverD) * numeric::Reciprocal(r));
        };
        integral -= (A(k.mu2, k.nu2, k.r22) - A(k.mu2, k.nu1, k.r12) - A(k.mu1, k.nu2, k.r21) +
                     A(k.mu1, k.nu1, k.r11)) *
                    numeric::Quotient(k.d, sinT);
    }
    return numeric::RealOfProduct(c.weight, integral);
}
