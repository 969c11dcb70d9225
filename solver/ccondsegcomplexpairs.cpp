// Closed forms of the double integral of 1/R over a complex image of this segment (line 1: ends
// e1, e2, direction u, length L) and a real segment q (line 2: ends q1, q2, direction v, length
// L_Q): the real parallel, perpendicular and skew forms continued to complex coordinates. Each form
// is written once over the scalar operations of solver/imagescalars.h: for complex images, and for
// images at real depths with real weights (the direct term and the real images, most of the near
// ones), where the same formulas run in real arithmetic.

#include <algorithm>
#include <cmath>
#include <limits>

#include "solver/ccondseg.h"
#include "solver/complexlinegeometry.h"
#include "solver/imagecursor.h"
#include "solver/imagescalars.h"

namespace {

using Complex = std::complex<double>;
using namespace imagepair;

/// Logarithmic terms with smaller coordinates vanish (coordinate × log → 0), and so do the
/// arc-tangent terms of perpendicular pairs closer than this.
constexpr double kTermThreshold = 1e-4;
/// Arc-tangent terms of skew pairs need a larger common-perpendicular distance than this.
constexpr double kSkewDistanceThreshold = 1e-8;
/// |cos| of the image and the other segment above this: parallel; below the next: perpendicular.
constexpr double kParallelLimit = 0.9998;
constexpr double kPerpendicularLimit = 1e-5;

/// An image of the segment as a line: its ends, its unit direction and its weight, complex
/// (P = ComplexPoint3D, W = Complex) or real (Point3D, double).
template <class P, class W>
struct ImageLine {
    P end1, end2, direction;
    W weight;
};

template <class P>
using ScalarOf = decltype(P().Dot(P()));

/// The length of a real or complex vector, inline for both.
template <class P>
ScalarOf<P> LengthOf(const P& v) {
    return Sqrt(v.SquaredLength());
}

/// Coordinates of the four ends along their lines from the feet f (line 1) and e (line 2), the
/// distance of the feet and the four corner distances r_ab = |end a of q - end b of the image|.
template <class P>
struct CornerTerms {
    using S = ScalarOf<P>;
    S mu1, mu2, nu1, nu2, d, r11, r21, r12, r22;

    /// Without `corners` the corner distances are left for the caller (perpendicular lines have
    /// them as sqrt(ν² + μ² + d²)).
    template <class W>
    CornerTerms(const ImageLine<P, W>& c, const CCondSeg& q, const P& f, const P& e, bool corners = true) {
        mu1 = (c.end1 - f).Dot(c.direction);
        mu2 = (c.end2 - f).Dot(c.direction);
        nu1 = (q.ptEnd1 - e).Dot(q.ptDirection);
        nu2 = (q.ptEnd2 - e).Dot(q.ptDirection);
        d = LengthOf(e - f);
        if (!corners)
            return;
        r11 = LengthOf(q.ptEnd1 - c.end1);
        r21 = LengthOf(q.ptEnd2 - c.end1);
        r12 = LengthOf(q.ptEnd1 - c.end2);
        r22 = LengthOf(q.ptEnd2 - c.end2);
    }
};

template <class P, class W>
double PairParallel(const CCondSeg& self, const ImageLine<P, W>& c, const CCondSeg& q) {
    using S = ScalarOf<P>;
    const P& u = c.direction;
    const P p = q.ptEnd1 - c.end1;
    const S along1 = p.Dot(u);
    const S along2 = (q.ptEnd2 - c.end1).Dot(u);
    // q occupies [t, t + L_Q] along the image's axis, at distance d from it.
    const S t = Re(along1) <= Re(along2) ? along1 : along2;
    S d = LengthOf(p.Cross(u));
    const double radii = std::sqrt(self.dRadius * q.dRadius);
    if (radii > std::abs(d))
        d = radii;
    const S d2 = d * d;
    const double L = self.dLength;
    const double lq = q.dLength;
    // The terms meet at four abscissae only, each with its root sqrt(x² + d²) computed once.
    const S a = t - L;
    const S b = t + lq;
    const S e = b - L;
    auto R = [d2](S x) { return Sqrt(x * x + d2); };
    const S ra = R(a), rb = R(b), re = R(e), rt = R(t);
    const S integral = L * LogRatioAsinh(-e, -a, d2, re, ra) + b * LogRatioAsinh(e, b, d2, re, rb) -
                       t * LogRatioAsinh(a, t, d2, ra, rt) - ra - rb + re + rt;
    return RealOfProduct(c.weight, integral);
}

template <class P, class W>
double PairPerpendicular(const ImageLine<P, W>& c, const CCondSeg& q, bool exactlyPerpendicular) {
    using S = ScalarOf<P>;
    P f, e;
    if (!CrossProjectLines(c.end1, c.end2, q.ptEnd1, q.ptEnd2, f, e))
        return -std::numeric_limits<double>::infinity();
    CornerTerms<P> k(c, q, f, e, !exactlyPerpendicular);
    const S d2 = k.d * k.d;
    const S m1 = k.mu1 * k.mu1 + d2, m2 = k.mu2 * k.mu2 + d2;
    const S n1 = k.nu1 * k.nu1 + d2, n2 = k.nu2 * k.nu2 + d2;
    // sqrt(ν_a² + μ_b² + d²) for end a of q and end b of the image, each shared by two terms.
    const S w11 = Sqrt(k.nu1 * k.nu1 + m1);
    const S w21 = Sqrt(k.nu2 * k.nu2 + m1);
    const S w12 = Sqrt(k.nu1 * k.nu1 + m2);
    const S w22 = Sqrt(k.nu2 * k.nu2 + m2);
    if (exactlyPerpendicular) {
        // The corner distances are these roots: the feet's offset is orthogonal to both lines and the
        // lines to each other.
        k.r11 = w11;
        k.r21 = w21;
        k.r12 = w12;
        k.r22 = w22;
    }
    S integral = k.mu2 * LogRatioAsinhReversed(k.nu2, k.nu1, m2, w22, w12) -
                 k.mu1 * LogRatioAsinhReversed(k.nu2, k.nu1, m1, w21, w11) +
                 k.nu2 * LogRatioAsinhReversed(k.mu2, k.mu1, n2, w22, w21) -
                 k.nu1 * LogRatioAsinhReversed(k.mu2, k.mu1, n1, w12, w11);
    const double smallest2 =
        std::min({SquaredMagnitude(k.d), SquaredMagnitude(k.r11), SquaredMagnitude(k.r21),
                  SquaredMagnitude(k.r12), SquaredMagnitude(k.r22)});
    if (smallest2 > kTermThreshold * kTermThreshold) {
        auto A = [&k](S mu, S nu, S r) { return Atan(Quotient(mu * nu, k.d * r)); };
        integral -= k.d * (A(k.mu2, k.nu2, k.r22) - A(k.mu2, k.nu1, k.r12) - A(k.mu1, k.nu2, k.r21) +
                           A(k.mu1, k.nu1, k.r11));
    }
    return RealOfProduct(c.weight, integral);
}

template <class P, class W>
double PairSkew(const ImageLine<P, W>& c, const CCondSeg& q) {
    using S = ScalarOf<P>;
    P f, e;
    if (!LineLineClosestPoints(c.end1, c.end2, q.ptEnd1, q.ptEnd2, f, e))
        return -1.0;
    const CornerTerms<P> k(c, q, f, e);
    const S cosT = c.direction.Dot(q.ptDirection);
    const S sinT = LengthOf(c.direction.Cross(q.ptDirection));
    S integral = 0.0;
    if (ModulusExceeds(k.mu2, kTermThreshold))
        integral += k.mu2 * LogOfQuotient(k.r22 + k.nu2 - k.mu2 * cosT, k.r12 + k.nu1 - k.mu2 * cosT);
    if (ModulusExceeds(k.mu1, kTermThreshold))
        integral -= k.mu1 * LogOfQuotient(k.r21 + k.nu2 - k.mu1 * cosT, k.r11 + k.nu1 - k.mu1 * cosT);
    if (ModulusExceeds(k.nu2, kTermThreshold))
        integral += k.nu2 * LogOfQuotient(k.r22 + k.mu2 - k.nu2 * cosT, k.r21 + k.mu1 - k.nu2 * cosT);
    if (ModulusExceeds(k.nu1, kTermThreshold))
        integral -= k.nu1 * LogOfQuotient(k.r12 + k.mu2 - k.nu1 * cosT, k.r11 + k.mu1 - k.nu1 * cosT);
    if (ModulusExceeds(k.d, kSkewDistanceThreshold)) {
        // atan((d / tan θ + ν μ sin θ / d) / r): the two quotients shared by the four corners
        // once, then one reciprocal of r per corner.
        const S dOverTan = Quotient(k.d * cosT, sinT);
        const S sinOverD = Quotient(sinT, k.d);
        auto A = [&](S mu, S nu, S r) { return Atan((dOverTan + nu * mu * sinOverD) * Reciprocal(r)); };
        integral -= (A(k.mu2, k.nu2, k.r22) - A(k.mu2, k.nu1, k.r12) - A(k.mu1, k.nu2, k.r21) +
                     A(k.mu1, k.nu1, k.r11)) *
                    Quotient(k.d, sinT);
    }
    return RealOfProduct(c.weight, integral);
}

template <class P, class W>
double PairByOrientation(const CCondSeg& self, const ImageLine<P, W>& c, const CCondSeg& q) {
    const auto cosine = c.direction.Dot(q.ptDirection);
    if (ModulusExceeds(cosine, kParallelLimit))
        return PairParallel(self, c, q);
    if (SquaredMagnitude(cosine) < kPerpendicularLimit * kPerpendicularLimit)
        return PairPerpendicular(c, q, SquaredMagnitude(cosine) == 0.0);
    return PairSkew(c, q);
}

ImageLine<ComplexPoint3D, Complex> ComplexLine(const ImageCursor& c) {
    return {c.end1, c.end2, c.direction, c.weight};
}

Point3D RealPart(const ComplexPoint3D& p) {
    return {p.x.real(), p.y.real(), p.z.real()};
}

}  // namespace

bool IsRealImage(const ImageCursor& c) {
    return c.end1.z.imag() == 0.0 && c.end2.z.imag() == 0.0 && c.weight.imag() == 0.0;
}

double CCondSeg::ComplexPairByOrientation(const ImageCursor& c, const CCondSeg& q) const {
    if (IsRealImage(c)) {
        const ImageLine<Point3D, double> real{RealPart(c.end1), RealPart(c.end2), RealPart(c.direction),
                                              c.weight.real()};
        return PairByOrientation(*this, real, q);
    }
    return PairByOrientation(*this, ComplexLine(c), q);
}
