#include "solver/complexlinegeometry.h"

#include <complex>

#include "numeric/complexarith.h"

namespace {

using Complex = std::complex<double>;

/// Squared lengths below this count as zero, and so does a determinant below this fraction of e·a.
constexpr double kDegenerate = 1e-9;

struct ComplexLinePair {
    ComplexPoint3D d1;
    ComplexPoint3D d2;
    Complex a, b, c, e, f;
};

ComplexLinePair PairOf(const ComplexPoint3D& p1, const ComplexPoint3D& p2, const Point3D& q1,
                       const Point3D& q2) {
    ComplexLinePair lp;
    lp.d1 = p2 - p1;
    lp.d2 = ComplexPoint3D(q2 - q1);
    const ComplexPoint3D w = q1 - p1;
    lp.a = lp.d1.Dot(lp.d1);
    lp.b = lp.d1.Dot(lp.d2);
    lp.c = lp.d1.Dot(w);
    lp.e = lp.d2.Dot(lp.d2);
    lp.f = lp.d2.Dot(w);
    return lp;
}

}  // namespace

int ComplexLineLineClosestPoints(const ComplexPoint3D& p1, const ComplexPoint3D& p2, const Point3D& q1,
                                 const Point3D& q2, ComplexPoint3D& on1, ComplexPoint3D& on2) {
    const ComplexLinePair lp = PairOf(p1, p2, q1, q2);
    const Complex det = lp.e * lp.a - lp.b * lp.b;
    if (!numeric::ModulusExceeds(lp.a, kDegenerate) || !numeric::ModulusExceeds(lp.e, kDegenerate) ||
        numeric::SquaredMagnitude(det) < kDegenerate * kDegenerate * numeric::SquaredMagnitude(lp.e * lp.a))
        return 0;
    const Complex inverse = numeric::Reciprocal(det);
    const Complex s = (lp.e * lp.c - lp.f * lp.b) * inverse;
    const Complex u = (lp.a * lp.f - lp.b * lp.c) * inverse;
    on1 = p1 + lp.d1 * s;
    on2 = ComplexPoint3D(q1) - lp.d2 * u;
    return 1;
}

int ComplexCrossProjectLines(const ComplexPoint3D& p1, const ComplexPoint3D& p2, const Point3D& q1,
                             const Point3D& q2, ComplexPoint3D& on1, ComplexPoint3D& on2) {
    const ComplexLinePair lp = PairOf(p1, p2, q1, q2);
    if (!numeric::ModulusExceeds(lp.a, kDegenerate) || !numeric::ModulusExceeds(lp.e, kDegenerate))
        return 0;
    on1 = p1 + lp.d1 * numeric::Quotient(lp.c, lp.a);
    on2 = ComplexPoint3D(q1) - lp.d2 * numeric::Quotient(lp.f, lp.e);
    return 1;
}
