#include "geometry/segmentgeometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "geometry/point2d.h"
#include "geometry/point3d.h"

namespace {

void ExpectPoint(const Point3D& p, double x, double y, double z, double tol = 1e-12) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

TEST(PointToSegment, DistancesAgainstClosedForms) {
    const Point3D a(0, 0, 0), b(1, 0, 0);
    EXPECT_DOUBLE_EQ(PointSegmentDistance({5, 0, 0}, a, b), 4.0);
    EXPECT_EQ(PointLineDistance({5, 0, 0}, a, b), 0.0);
    // Line distance = |(p − a) × (b − a)| / |b − a| for a skew direction.
    const Point3D p(3, -2, 7), c(1, 2, 3), d(4, 0, 5);
    const double crossForm = (p - c).Cross(d - c).Length() / (d - c).Length();
    EXPECT_NEAR(PointLineDistance(p, c, d), crossForm, 1e-12);
    Point3D nearest(9, 9, 9);
    EXPECT_DOUBLE_EQ(PointSegmentNearest({3, 4, 0}, {0, 0, 0}, {0, 0, 0}, nearest), 5.0);
    ExpectPoint(nearest, 0, 0, 0);
    EXPECT_DOUBLE_EQ(PointSegmentNearest({0.5, 2, 0}, a, b, nearest), 2.0);
    ExpectPoint(nearest, 0.5, 0, 0);
}

TEST(PointToSegment, PlanarNearestCarriesZ) {
    Point3D nearest;
    EXPECT_DOUBLE_EQ(PointSegmentNearestXY({5, 3, 100}, {0, 0, 0}, {10, 0, 10}, nearest), 3.0);
    ExpectPoint(nearest, 5, 0, 5);
    nearest = Point3D(0, 0, -4);
    PointSegmentNearestXY({5, 3, 0}, {1, 1, 7}, {1, 1, 9}, nearest);
    ExpectPoint(nearest, 1, 1, -4);  // a vertical segment: midpoint in plan, z left alone
    Point3D foot;
    EXPECT_DOUBLE_EQ(ProjectPointOnLine({5, 5, 0}, {0, 0, 0}, {2, 0, 0}, foot), 2.5) << "not clamped";
    ExpectPoint(foot, 5, 0, 0);
    EXPECT_EQ(ProjectPointOnLine({5, 5, 0}, {1, 1, 1}, {1, 1, 1}, foot), 0.0);
    ExpectPoint(foot, 1, 1, 1);
}

TEST(PointToSegment, PlanarParameterAndIntegerRounding) {
    double t = -7;
    EXPECT_DOUBLE_EQ(PointSegmentDistance2DParam(15, 0, 0, 0, 10, 0, t), 5.0);
    EXPECT_EQ(t, -7) << "foot beyond an end: parameter untouched";
    PointSegmentDistance2DParam(0, 3, 0, 0, 10, 0, t);
    EXPECT_EQ(t, 0.0) << "foot at (x1, y1)";
    PointSegmentDistance2DParam(7, 3, 0, 0, 10, 0, t);
    EXPECT_NEAR(t, 0.7, 1e-15);
    EXPECT_EQ(PointSegmentDistanceInt(5, 0, 0, 0, 0, 0), 5) << "a zero-length segment is its point";
    EXPECT_EQ(PointSegmentDistanceInt(0, 0, 2, 1, 2, 1), 2) << "√5 = 2.24";
    EXPECT_EQ(PointSegmentDistanceInt(0, 0, 2, 2, 9, 9), 3) << "√8 = 2.83";
    t = -1;
    EXPECT_EQ(PointSegmentDistanceIntParam(5, 3, 0, 0, 10, 0, t), 3);
    EXPECT_DOUBLE_EQ(t, 0.5);
}

TEST(LinePairs, ClosestPointsOfSkewAndParallelLines) {
    Point3D c1(9, 9, 9), c2(9, 9, 9);
    EXPECT_DOUBLE_EQ(LineLineDistance({0, 0, 0}, {1, 0, 0}, {5, -1, 3}, {5, 1, 3}, c1, c2), 3.0);
    ExpectPoint(c1, 5, 0, 0);
    ExpectPoint(c2, 5, 0, 3);
    c1 = Point3D(9, 9, 9);
    EXPECT_EQ(LineLineDistance({0, 0, 0}, {0.05, 0, 0}, {0, 1, 0}, {0, 1, 0.05}, c1, c2),
              std::numeric_limits<double>::infinity())
        << "perpendicular but short: det = 6.25e-6 counts as parallel";
    EXPECT_EQ(c1.x, 9) << "outputs untouched";
    ASSERT_EQ(LineLineClosestPoints({0, 0, 0}, {0.05, 0, 0}, {0, 1, 0}, {0, 1, 0.05}, c1, c2), 1)
        << "the relative test still sees them";
    ExpectPoint(c1, 0, 0, 0);
    ExpectPoint(c2, 0, 1, 0);
    EXPECT_EQ(LineLineClosestPoints({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 1, 0}, c1, c2), 0) << "parallel";
    EXPECT_EQ(LineLineClosestPoints({0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {2, 1, 0}, c1, c2), 0) << "degenerate";
    Point3D f1, f2;
    ASSERT_EQ(CrossProjectLines({0, 0, 0}, {10, 0, 0}, {3, 4, 0}, {3, 4, 5}, f1, f2), 1);
    ExpectPoint(f1, 3, 0, 0);
    ExpectPoint(f2, 3, 4, 0);
    EXPECT_EQ(CrossProjectLines({0, 0, 0}, {0, 0, 0}, {3, 4, 0}, {3, 4, 5}, f1, f2), 0);
}

TEST(PlanCrossings, ZIsInterpolatedOnTheFirstSegment) {
    Point3D out;
    ASSERT_EQ(SegmentCrossesSegmentXY({0, 0, 0}, {10, 0, 10}, {4, -1, 50}, {4, 1, 50}, out), 1);
    ExpectPoint(out, 4, 0, 4);
    EXPECT_EQ(SegmentCrossesSegmentXY({0, 0, 0}, {10, 0, 10}, {10, 0, 0}, {10, 5, 0}, out), 1)
        << "ends count";
    EXPECT_EQ(SegmentCrossesSegmentXY({0, 0, 0}, {10, 0, 10}, {11, -1, 0}, {11, 1, 0}, out), 0);
    ASSERT_EQ(LineLineIntersectXY({0, 0, 0}, {10, 0, 10}, Point2D(20, -1), Point2D(20, 1), out), 1);
    ExpectPoint(out, 20, 0, 20);  // no range test on the line
    EXPECT_EQ(LineLineIntersectXY({0, 0, 0}, {10, 0, 10}, Point2D(0, 1), Point2D(5, 1), out), 0);
}

/// Independent reference: the squared distance of P(s) and Q(t) is convex in (s, t), so nested
/// ternary searches over [0, 1]² find its minimum.
double BruteSegmentDistance(const Point3D& p1, const Point3D& p2, const Point3D& q1, const Point3D& q2) {
    auto dist = [&](double s, double t) { return ((p1 + (p2 - p1) * s) - (q1 + (q2 - q1) * t)).Length(); };
    auto minimise = [](const std::function<double(double)>& f) {
        double lo = 0, hi = 1;
        for (int i = 0; i < 80; ++i) {  // (2/3)^80 ≈ 1e-14
            const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
            if (f(m1) < f(m2)) {
                hi = m2;
            } else {
                lo = m1;
            }
        }
        return f((lo + hi) / 2);
    };
    return minimise([&](double s) { return minimise([&](double t) { return dist(s, t); }); });
}

TEST(SegmentPairs, BothMethodsAgreeWithAConvexSearch) {
    const unsigned seed = 20261217;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-5, 5);
    auto rnd = [&] { return Point3D(u(rng), u(rng), u(rng)); };
    std::vector<std::array<Point3D, 4>> cases{
        {Point3D(0, 0, 0), Point3D(10, 0, 0), Point3D(2, 1, 0), Point3D(5, 1, 0)},    // parallel, overlapping
        {Point3D(0, 0, 0), Point3D(10, 0, 0), Point3D(12, 1, 0), Point3D(15, 1, 0)},  // parallel, beyond
        {Point3D(0, 0, 0), Point3D(10, 0, 0), Point3D(-3, 2, 0), Point3D(-1, 2, 0)},  // parallel, before
        {Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(3, -1, 1), Point3D(3, 1, 1)},    // skew, both clamped
        {Point3D(0, 0, 0), Point3D(10, 0, 0), Point3D(-2, 0, 0), Point3D(20, 0, 0)},  // collinear, containing
    };
    for (int i = 0; i < 100; ++i)
        cases.push_back({rnd(), rnd(), rnd(), rnd()});
    for (const auto& c : cases) {
        const double reference = BruteSegmentDistance(c[0], c[1], c[2], c[3]);
        Point3D c1, c2, mid;
        int parallel = -1;
        const double closest = SegmentSegmentClosest(c[0], c[1], c[2], c[3], c1, c2, parallel);
        EXPECT_NEAR(closest, reference, 1e-7) << "seed " << seed;
        EXPECT_NEAR((c1 - c2).Length(), closest, 1e-9) << "the points give the distance";
        EXPECT_LE(PointSegmentDistance(c1, c[0], c[1]), 1e-9) << "c1 lies on the first segment";
        EXPECT_LE(PointSegmentDistance(c2, c[2], c[3]), 1e-9) << "c2 lies on the second segment";
        EXPECT_NEAR(SegmentSegmentDistance(c[0], c[1], c[2], c[3]), reference, 1e-7) << "seed " << seed;
        int parallel2 = -1;
        EXPECT_DOUBLE_EQ(SegmentSegmentMidpoint(c[0], c[1], c[2], c[3], mid, parallel2), closest);
        EXPECT_EQ(parallel2, parallel);
        ExpectPoint(mid, (c1.x + c2.x) / 2, (c1.y + c2.y) / 2, (c1.z + c2.z) / 2, 1e-12);
        // The snap searches' crossing: parallel segments give none and leave the point alone.
        Point3D crossing(7, 7, 7);
        const double across = SegmentCrossingMidpoint(c[0], c[1], c[2], c[3], crossing);
        if (parallel) {
            EXPECT_TRUE(std::isinf(across));
            ExpectPoint(crossing, 7, 7, 7, 0.0);
        } else {
            EXPECT_DOUBLE_EQ(across, closest);
            ExpectPoint(crossing, mid.x, mid.y, mid.z, 0.0);
        }
    }
}

struct JunctionCase {
    const char* name;
    Point3D q1, q2;
    int junction;
    Point3D at;
    int crossing;
};

class Junctions : public ::testing::TestWithParam<JunctionCase> {};

TEST_P(Junctions, AgainstTheWireAlongX) {
    const JunctionCase& k = GetParam();
    const Point3D p1(0, 0, 0), p2(10, 0, 0);
    Point3D out(-1, -1, -1);
    ASSERT_EQ(FindSegmentJunction(p1, p2, k.q1, k.q2, out), k.junction);
    if (k.junction)
        ExpectPoint(out, k.at.x, k.at.y, k.at.z, 1e-12);
    EXPECT_EQ(FindSegmentCrossing(p1, p2, k.q1, k.q2, out), k.crossing);
}

const JunctionCase kJunctionCases[] = {
    {"EndNearTheWire", {5, 0.05, 0}, {5, 5, 0}, 1, {5, 0, 0}, 0},
    {"ExtensionMeetsTheWire", {5, 3, 0}, {5, 5, 0}, 1, {5, 0, 0}, 0},
    {"SlightlyAbove", {5, 0, 0.05}, {5, 5, 0.05}, 1, {5, 0, 0.025}, 0},
    {"TooFarAbove", {5, 0, 0.2}, {5, 5, 0.2}, 0, {}, 0},
    {"CrossingInside", {5, -5, 0}, {5, 5, 0}, 0, {}, 1},
    {"CrossingAtTheConductorsEnd", {5, 0, 0}, {5, 5, 0}, 1, {5, 0, 0}, 0},
    {"Parallel", {0, 1, 0}, {10, 1, 0}, 0, {}, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, Junctions, ::testing::ValuesIn(kJunctionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IntersectSegmentsInt, FirstEndsRefusedSecondEndsAccepted) {
    int out[2] = {-1, -1};
    EXPECT_EQ(IntersectSegmentsInt(0, 0, 10, 0, 0, -5, 0, 5, out), 0) << "σ = 0";
    ASSERT_EQ(IntersectSegmentsInt(0, 0, 10, 0, 10, -5, 10, 5, out), 1);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[1], 0);
    ASSERT_EQ(IntersectSegmentsInt(0, 0, 9, 3, 3, -7, 3, 8, out), 1);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 1);
    ASSERT_EQ(IntersectSegmentsInt(4, 1, 4, 1, 0, 0, 9, 3, out), 1) << "a point within half a pixel";
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(IntersectSegmentsInt(0, 0, 10, 0, 0, 1, 10, 1, out), 0) << "parallel";
}

TEST(Polygons, EvenOddBoundaryRule) {
    const std::vector<Point3D> square{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    EXPECT_EQ(PointInPolygon(square, {1, 0.5, 9}), 1) << "right edge";
    EXPECT_EQ(PointInPolygon(square, {0.5, 1, 9}), 1) << "top edge";
    EXPECT_EQ(PointInPolygon(square, {0, 0.5, 9}), 0) << "left edge";
    EXPECT_EQ(PointInPolygon(square, {0.5, 0, 9}), 0) << "bottom edge";
    EXPECT_EQ(PointInPolygon({}, {0, 0, 0}), 0);
    EXPECT_EQ(IsOutsidePolygon(square, {0, 0.5, 0}, 0.01), 0) << "on an edge within the tolerance";
    EXPECT_EQ(IsOutsidePolygon(square, {-0.005, 0.5, 0}, 0.01), 0);
    EXPECT_EQ(IsOutsidePolygon(square, {-0.02, 0.5, 0}, 0.01), 1);
    EXPECT_EQ(IsOutsidePolygon(square, {0.5, 0.5, 0}, 0.01), 0);
    EXPECT_EQ(IsOutsidePolygon({}, {0, 0, 0}, 1.0), 1);
}

TEST(Polygons, AreasAndLengths) {
    std::vector<Point3D> square{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    EXPECT_EQ(PolygonArea(square), 1.0) << "clockwise positive";
    ReversePoints(square);
    EXPECT_EQ(PolygonArea(square), -1.0);
    const std::array<platform::IntPoint, 4> quad{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    EXPECT_EQ(QuadAreaInt(quad), 1.0) << "counter-clockwise positive";
    const std::array<platform::IntPoint, 3> tri{{{0, 0}, {4, 0}, {0, 3}}};
    EXPECT_EQ(TriangleAreaInt(tri), 6.0);
    EXPECT_DOUBLE_EQ(PolylineLength({{0, 0, 0}, {3, 4, 0}}, 1), 10.0) << "closed: the one segment twice";
    EXPECT_DOUBLE_EQ(PolylineLength({{0, 0, 0}, {3, 4, 0}, {3, 4, 12}}, 0), 17.0);
    EXPECT_EQ(PolylineLength({{1, 1, 1}}, 1), 0.0);
}

}  // namespace
