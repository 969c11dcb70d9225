#include <gtest/gtest.h>

#include <complex>

#include "geometry/segmentgeometry.h"
#include "solver/complexlinegeometry.h"
#include "solver/logratioasinh.h"
#include "tests/solver/pairquadrature.h"

namespace {

using Complex = std::complex<double>;

double Gap(const ComplexPoint3D& a, const ComplexPoint3D& b) {
    return (a - b).Norm();
}

// With real coordinates the complex closest points are the real ones; with an image at a complex depth
// the connecting vector is (unconjugated) orthogonal to both lines, as the continuation requires.
TEST(ComplexLineGeometry, ClosestPointsContinueTheRealOnes) {
    const Point3D p1(0.0, 0.0, -1.0), p2(3.0, 1.0, -1.5), q1(1.0, -2.0, -0.5), q2(1.5, 2.0, -3.0);
    ComplexPoint3D c1, c2;
    Point3D r1, r2;
    ASSERT_EQ(ComplexLineLineClosestPoints(ComplexPoint3D(p1), ComplexPoint3D(p2), q1, q2, c1, c2), 1);
    ASSERT_EQ(LineLineClosestPoints(p1, p2, q1, q2, r1, r2), 1);
    EXPECT_LT(Gap(c1, ComplexPoint3D(r1)), 1e-12);
    EXPECT_LT(Gap(c2, ComplexPoint3D(r2)), 1e-12);
    ASSERT_EQ(ComplexCrossProjectLines(ComplexPoint3D(p1), ComplexPoint3D(p2), q1, q2, c1, c2), 1);
    ASSERT_EQ(CrossProjectLines(p1, p2, q1, q2, r1, r2), 1);
    EXPECT_LT(Gap(c1, ComplexPoint3D(r1)), 1e-12);
    EXPECT_LT(Gap(c2, ComplexPoint3D(r2)), 1e-12);

    const Complex depth(-4.0, 1.5);
    const ComplexPoint3D i1(0.0, 0.0, -1.0 + depth), i2(3.0, 1.0, -1.5 + depth);
    ASSERT_EQ(ComplexLineLineClosestPoints(i1, i2, q1, q2, c1, c2), 1);
    const ComplexPoint3D link = c1 - c2;
    EXPECT_LT(std::abs(link.Dot(i2 - i1)), 1e-12);
    EXPECT_LT(std::abs(link.Dot(q2 - q1)), 1e-12);

    // Parallel lines and a line of no length leave the outputs as they were.
    const ComplexPoint3D untouched(7.0, 7.0, 7.0);
    c1 = c2 = untouched;
    EXPECT_EQ(ComplexLineLineClosestPoints(i1, i2, q1, q1 + (p2 - p1), c1, c2), 0);
    EXPECT_EQ(ComplexLineLineClosestPoints(i1, i1, q1, q2, c1, c2), 0);
    EXPECT_EQ(ComplexCrossProjectLines(i1, i2, q1, q1, c1, c2), 0);
    EXPECT_LT(Gap(c1, untouched), 0.0 + 1e-300);
    EXPECT_LT(Gap(c2, untouched), 0.0 + 1e-300);
}

/// ∫ from t1 to t2 of dt / sqrt(t² + q) along the straight path.
Complex PathIntegral(Complex t1, Complex t2, Complex q) {
    return solvertest::PanelGaussLegendre(
        [&](double s) {
            const Complex t = t1 + (t2 - t1) * s;
            return (t2 - t1) / std::sqrt(t * t + q);
        },
        0.0, 1.0, 2000);
}

// The closed form of ∫dt/sqrt(t² + q) with complex limits and offset, and its reversed form, against
// quadrature; a line through the observation point (Re q <= 1e-8) keeps only the logarithm of the
// limits, and nothing when they lie on both sides.
TEST(ComplexLogRatioAsinh, MatchesQuadrature) {
    struct Case {
        Complex t1, t2, q;
    };
    for (const Case& c :
         {Case{-2.0, 3.0, 0.25}, Case{0.5, 4.0, {1.0, 0.5}}, Case{{-3.0, 0.2}, {-0.5, 0.1}, {2.0, -1.0}},
          Case{{-1.0, 0.3}, {2.0, 0.3}, {0.7, 0.4}}, Case{0.05, 30.0, {1e-2, 1e-3}}}) {
        const Complex expected = PathIntegral(c.t1, c.t2, c.q);
        EXPECT_LT(std::abs(ComplexLogRatioAsinh(c.t1, c.t2, c.q) - expected),
                  1e-9 * std::abs(expected) + 1e-12)
            << c.t1 << " " << c.t2 << " " << c.q;
        EXPECT_LT(std::abs(ComplexLogRatioAsinhReversed(c.t1, c.t2, c.q) + expected),
                  1e-9 * std::abs(expected) + 1e-12);
    }
    EXPECT_LT(std::abs(ComplexLogRatioAsinh({1.0, 0.5}, 3.0, {1e-9, 2.0}) -
                       std::log(Complex(3.0) / Complex(1.0, 0.5))),
              1e-15);
    EXPECT_LT(std::abs(ComplexLogRatioAsinh(-4.0, -1.0, 0.0) - std::log(4.0)), 1e-15);
    EXPECT_EQ(ComplexLogRatioAsinh(-1.0, 2.0, 0.0), Complex(0.0));
    EXPECT_EQ(ComplexLogRatioAsinh(0.0, 2.0, 0.0), Complex(0.0));
    EXPECT_EQ(ComplexLogRatioAsinhReversed(-1.0, 2.0, 0.0), Complex(0.0));
}

}  // namespace
