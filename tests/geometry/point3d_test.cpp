#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <type_traits>
#include <vector>

#include "geometry/point3d.h"

namespace {

constexpr double kPi = std::numbers::pi;

void ExpectPoint(const Point3D& actual, const Point3D& expected, double tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST(Point3D, StaysPlainDataOfThreeDoubles) {
    static_assert(std::is_trivially_copyable_v<Point3D>);
    static_assert(sizeof(Point3D) == 3 * sizeof(double));
    static_assert(std::is_standard_layout_v<Point3D>);
    const Point3D origin;
    EXPECT_EQ(origin.x, 0.0);
    EXPECT_EQ(origin.y, 0.0);
    EXPECT_EQ(origin.z, 0.0);
}

TEST(Point3D, VectorAlgebraMatchesHandResults) {
    const Point3D p(1, 2, 3), q(4, -5, 6);
    ExpectPoint(p.Cross(q), {27, 6, -13}, 0.0, "cross product by hand");
    ExpectPoint(q.Cross(p), {-27, -6, 13}, 0.0, "cross is antisymmetric");
    EXPECT_EQ(p.Dot(q), 12.0);
    EXPECT_EQ(p.Dot(p.Cross(q)), 0.0) << "cross is orthogonal to its operands";
    ExpectPoint(2.0 * p - q * 0.5, {0, 6.5, 3}, 0.0, "scaled difference");
    EXPECT_EQ(Point3D(3, 4, 12).Length(), 13.0);
    EXPECT_EQ(Point3D(0, 0, 0).Distance({2, 3, 6}), 7.0);
    EXPECT_EQ(Point3D(0, 0, 100).DistanceXY({3, 4, -7}), 5.0) << "z is ignored";
    EXPECT_EQ(p.MaxDistance(q), 7.0);
    EXPECT_EQ(p.IsNear({1.5, 2.5, 2.5}, 0.5), 1) << "a difference equal to the tolerance is near";
    EXPECT_EQ(p.IsNear({1.5, 2.5, 2.4}, 0.5), 0);

    Point3D r;
    r.SetMax(p, q);
    ExpectPoint(r, {4, 2, 6}, 0.0, "component-wise max");
    r.SetMin(p, q);
    ExpectPoint(r, {1, -5, 3}, 0.0, "component-wise min");
    r.SetMidpoint(p, q);
    ExpectPoint(r, {2.5, -1.5, 4.5}, 0.0, "midpoint");

    Point3D out;
    VectorCross(p, q, out);
    ExpectPoint(out, p.Cross(q), 0.0, "free cross");
    VectorSubtract(p, q, out);
    ExpectPoint(out, {-3, 7, -3}, 0.0, "free subtract");
    VectorAddTo(p, out);
    ExpectPoint(out, {-2, 9, 0}, 0.0, "add in place");
    EXPECT_EQ(VectorDot(p, q), 12.0);
}

TEST(Point3D, ComponentAccessIgnoresIndicesOutsideTheThree) {
    Point3D p(1, 2, 3);
    p.SetComponent(3, 9);
    p.SetComponent(-1, 9);
    ExpectPoint(p, {1, 2, 3}, 0.0, "out-of-range index changes nothing");
    p.SetComponent(1, 7);
    EXPECT_EQ(p.Get(1), 7.0);
    EXPECT_EQ(p.Get(2), 3.0);
    EXPECT_EQ(p.Get(5), 0.0);
}

TEST(Point3D, NormalizeThresholdsDifferBetweenMemberAndFreeRoutine) {
    Point3D tiny(1e-16, 0, 0);
    EXPECT_EQ(tiny.Normalize(), 0.0) << "squared length 1e-32 is at or below 1e-30";
    ExpectPoint(tiny, {1e-16, 0, 0}, 0.0, "member leaves a tiny vector unchanged");
    EXPECT_EQ(VectorNormalize(tiny), 1e-16);
    ExpectPoint(tiny, {1, 0, 0}, 1e-15, "free routine divides any non-zero vector");
    Point3D zero;
    EXPECT_EQ(VectorNormalize(zero), 0.0);
    ExpectPoint(zero, {0, 0, 0}, 0.0, "zero stays zero, no NaN");
    Point3D v(0, 3, 4);
    EXPECT_EQ(v.Normalize(), 5.0);
    ExpectPoint(v, {0, 0.6, 0.8}, 1e-15, "unit vector");
}

TEST(Point3D, NormAvoidsOverflowAndUnderflow) {
    const double big = 1e200;
    EXPECT_TRUE(std::isinf(Point3D(big, big, 0).Length())) << "the plain length overflows";
    EXPECT_NEAR(Point3D(big, big, 0).Norm(), std::sqrt(2.0) * big, 1e-15 * big);
    const double small = 1e-200;
    EXPECT_NEAR(Point3D(0, 3 * small, 4 * small).Norm(), 5 * small, 1e-15 * small) << "no underflow";
    EXPECT_EQ(Point3D(-2, 2, 1).Norm(), 3.0) << "tie between x and y";
    EXPECT_EQ(Point3D().Norm(), 0.0);
}

struct SnapCase {
    const char* name;
    Point3D point;
    double stepX, stepY, stepZ;
    Point3D expected;
};

class SnapToGridCases : public ::testing::TestWithParam<SnapCase> {};

TEST_P(SnapToGridCases, RoundsEachCoordinateToItsOwnStep) {
    const SnapCase& c = GetParam();
    Point3D p = c.point;
    SnapToGrid(p, c.stepX, c.stepY, c.stepZ);
    ExpectPoint(p, c.expected, 1e-12, c.name);
}

const SnapCase kSnapCases[] = {
    {"HalvesAwayFromZeroAndZeroStepKeeps", {0.25, -0.25, 2.0}, 0.5, 0.5, 0.0, {0.5, -0.5, 2.0}},
    {"NegativeStepKeeps", {1.3, 1.3, 1.3}, -1.0, 1.0, 0.2, {1.3, 1.0, 1.4}},
    {"IndependentSteps", {2.6, -7.4, 0.04}, 1.0, 5.0, 0.1, {3.0, -5.0, 0.0}},
};

INSTANTIATE_TEST_SUITE_P(Point3D, SnapToGridCases, ::testing::ValuesIn(kSnapCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Point3D, SequenceReversalAndRotations) {
    std::vector<Point3D> five{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}};
    ReversePoints(five);
    EXPECT_EQ(five[0].x, 5.0);
    EXPECT_EQ(five[2].x, 3.0) << "middle point of an odd count stays";
    EXPECT_EQ(five[4].x, 1.0);
    std::vector<Point3D> none;
    ReversePoints(none);
    EXPECT_TRUE(none.empty());

    std::vector<Point3D> pts{{1, 0, 5}};
    RotatePointsZ(pts, kPi / 2);
    ExpectPoint(pts[0], {0, 1, 5}, 1e-15, "quarter turn about z");
    RotatePointsX(pts, kPi / 2);
    ExpectPoint(pts[0], {0, -5, 1}, 1e-15, "quarter turn about x");

    std::vector<Point3D> destination(4, Point3D(9, 9, 9));
    RotatePointsXCopy({{3, 1, 0}}, destination, kPi / 2);
    ASSERT_EQ(destination.size(), 1u) << "surplus destination points are dropped";
    ExpectPoint(destination[0], {3, 0, 1}, 1e-15, "rotated copy about x");
}

}  // namespace

TEST(Point3D, IndexOfOrAppendNearPointMatchesWithinTheTolerance) {
    std::vector<Point3D> points = {{0, 0, 0}, {1, 0, 0}};
    EXPECT_EQ(IndexOfOrAppendNearPoint(points, {1.0, 0.0, 0.009}, 0.01), 1) << "0.009 from the second point";
    EXPECT_EQ(IndexOfOrAppendNearPoint(points, {0.0, 0.0, 0.01}, 0.01), 2) << "at the tolerance: a new point";
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[2].z, 0.01);
    EXPECT_EQ(IndexOfOrAppendNearPoint(points, {0.0, 0.0, 0.004}, 0.01), 0) << "the first match wins";
}
