/*
 * Finds the closest points of two lines, the first of which may have complex coordinates, and the
 * cross projections that suffice for perpendicular lines. Both solvers take their dot products
 * from PairOf, refuse degenerate input before any division, and only then write on1 and on2. The
 * two named complex functions at the end forward to the templates.
 */
#include "solver/complexlinegeometry.h"

#include <complex>

#include "solver/imagescalars.h"

namespace {

/// Squared lengths below this count as zero, and so does a determinant below this fraction of e·a.
constexpr double kDegenerate = 1e-9;

template <class P>
using ScalarOf = decltype(P().Dot(P()));

template <class P>
struct LinePair {
    using S = ScalarOf<P>;
    P d1;
    P d2;
    S a, b, c, e, f;
};

template <class P>
LinePair<P> PairOf(const P& p1, const P& p2, const Point3D& q1, const Point3D& q2) {
    LinePair<P> lp;
    lp.d1 = p2 - p1;
    lp.d2 = P(q2 - q1);
    const P w = q1 - p1;
    lp.a = lp.d1.Dot(lp.d1);
    lp.b = lp.d1.Dot(lp.d2);
    lp.c = lp.d1.Dot(w);
    lp.e = lp.d2.Dot(lp.d2);
    lp.f = lp.d2.Dot(w);
    return lp;
}

}  // namespace

template <class P>
int LineLineClosestPoints(const P& p1, const P& p2, const Point3D& q1, const Point3D& q2, P& on1, P& on2) {
    using namespace imagepair;
    const LinePair<P> lp = PairOf(p1, p2, q1, q2);
    const auto det = lp.e * lp.a - lp.b * lp.b;
    // Without conjugation a nonzero complex direction can have a zero square: (1, 0, i) gives 1 +
    // i² = 0. For real lines det / (e·a) is the squared sine of their angle, so lines within about
    // 3e-5 radians count as parallel.
    if (!ModulusExceeds(lp.a, kDegenerate) || !ModulusExceeds(lp.e, kDegenerate) ||
        SquaredMagnitude(det) < kDegenerate * kDegenerate * SquaredMagnitude(lp.e * lp.a))
        return 0;
    const auto inverse = Reciprocal(det);
    const auto s = (lp.e * lp.c - lp.f * lp.b) * inverse;
    const auto u = (lp.a * lp.f - lp.b * lp.c) * inverse;
    on1 = p1 + lp.d1 * s;
    on2 = P(q1) - lp.d2 * u;
    return 1;
}

template <class P>
int CrossProjectLines(const P& p1, const P& p2, const Point3D& q1, const Point3D& q2, P& on1, P& on2) {
    using namespace imagepair;
    const LinePair<P> lp = PairOf(p1, p2, q1, q2);
    if (!ModulusExceeds(lp.a, kDegenerate) || !ModulusExceeds(lp.e, kDegenerate))
        return 0;
    // With b = 0 the general s = e·c / (e·a) reduces to c / a, so no determinant is needed.
    on1 = p1 + lp.d1 * Quotient(lp.c, lp.a);
    on2 = P(q1) - lp.d2 * Quotient(lp.f, lp.e);
    return 1;
}

// The template bodies are in this source, so other sources can link only against the point types
// instantiated here.
template int LineLineClosestPoints(const ComplexPoint3D&, const ComplexPoint3D&, const Point3D&,
                                   const Point3D&, ComplexPoint3D&, ComplexPoint3D&);
template int LineLineClosestPoints(const Point3D&, const Point3D&, const Point3D&, const Point3D&, Point3D&,
                                   Point3D&);
template int CrossProjectLines(const ComplexPoint3D&, const ComplexPoint3D&, const Point3D&, const Point3D&,
                               ComplexPoint3D&, ComplexPoint3D&);
template int CrossProjectLines(const Point3D&, const Point3D&, const Point3D&, const Point3D&, Point3D&,
                               Point3D&);

int ComplexLineLineClosestPoints(const ComplexPoint3D& p1, const ComplexPoint3D& p2, const Point3D& q1,
                                 const Point3D& q2, ComplexPoint3D& on1, ComplexPoint3D& on2) {
    return LineLineClosestPoints(p1, p2, q1, q2, on1, on2);
}

int ComplexCrossProjectLines(const ComplexPoint3D& p1, const ComplexPoint3D& p2, const Point3D& q1,
                             const Point3D& q2, ComplexPoint3D& on1, ComplexPoint3D& on2) {
    return CrossProjectLines(p1, p2, q1, q2, on1, on2);
}
