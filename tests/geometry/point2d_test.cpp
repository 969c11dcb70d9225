#include "geometry/point2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

TEST(Point2D, NormIsTheLengthWithoutOverflow) {
    EXPECT_DOUBLE_EQ(Point2D(3, 3).Norm(), 3 * std::sqrt(2.0)) << "equal components take the sqrt(2) branch";
    EXPECT_DOUBLE_EQ(Point2D(3, -4).Norm(), 5.0);
    EXPECT_DOUBLE_EQ(Point2D(-4, 3).Norm(), 5.0);
    EXPECT_EQ(Point2D(0, 0).Norm(), 0.0);
    const double big = Point2D(1e200, 1e200).Norm();
    EXPECT_TRUE(std::isfinite(big)) << "x² would overflow; the scaled form must not";
    EXPECT_NEAR(big / 1e200, std::sqrt(2.0), 1e-15);
    EXPECT_FALSE(std::isfinite(Point2D(1e200, 1e200).Length())) << "the plain length does overflow";
}

TEST(Point2D, NormalizeKeepsTinyVectors) {
    Point2D tiny(1e-16, 0);
    EXPECT_EQ(tiny.Normalize(), 0.0);
    EXPECT_EQ(tiny.x, 1e-16);
    Point2D p(3, 4);
    EXPECT_DOUBLE_EQ(p.Normalize(), 5.0);
    EXPECT_DOUBLE_EQ(p.x, 0.6);
    EXPECT_DOUBLE_EQ(p.y, 0.8);
}

TEST(Point2D, AnglesAndTheirDegenerateCases) {
    EXPECT_EQ(Point2D(0, 0).Angle(), 0.0);
    EXPECT_DOUBLE_EQ(Point2D(-1, 0).Angle(), kPi);
    EXPECT_DOUBLE_EQ(Point2D(0, -1).Angle(), -kPi / 2);
    EXPECT_EQ(Point2D(-1, -0.0).Angle(), kPi) << "a negative zero y stays within (−π, π]";
    EXPECT_EQ(Point2D(0, 0).CosAngle(Point2D(1, 2)), 0.0) << "zero vector: no division";
    EXPECT_EQ(Point2D(1, 2).SinAngle(Point2D(0, 0)), 0.0);
    const Point2D a(2, 0);
    const Point2D b(std::cos(0.3) * 5, std::sin(0.3) * 5);
    EXPECT_NEAR(a.CosAngle(b), std::cos(0.3), 1e-15);
    EXPECT_NEAR(a.SinAngle(b), std::sin(0.3), 1e-15) << "positive from a to b counter-clockwise";
    EXPECT_NEAR(b.SinAngle(a), -std::sin(0.3), 1e-15);
}

TEST(Point2D, SnapAndRoundHalvesAwayFromZero) {
    Point2D p(0.75, -0.75);
    p.SnapToGrid(0.5);
    EXPECT_EQ(p.x, 1.0);
    EXPECT_EQ(p.y, -1.0);
    Point2D q(0.3, -0.7);
    q.SnapToGrid(0.0);
    EXPECT_EQ(q.x, 0.3);
    EXPECT_EQ(q.y, -0.7);
    platform::IntPoint ip;
    Point2D(2.5, -2.5).ToPoint(ip);
    EXPECT_EQ(ip, (platform::IntPoint{3, -3}));
}

TEST(Point2D, DistanceToSegmentAgainstClosedForm) {
    const Point2D a(0, 0), b(10, 0);
    EXPECT_DOUBLE_EQ(Point2D(5, 3).DistanceToSegment(a, b), 3.0) << "foot inside";
    EXPECT_DOUBLE_EQ(Point2D(13, 4).DistanceToSegment(a, b), 5.0) << "beyond b: distance to b";
    EXPECT_DOUBLE_EQ(Point2D(-3, -4).DistanceToSegment(a, b), 5.0) << "before a: distance to a";
    EXPECT_DOUBLE_EQ(Point2D(3, 4).DistanceToSegment(a, a), 5.0) << "zero-length segment";
}

struct TriangleCase {
    const char* name;
    Point2D p;
    int inside;
};

class InTriangle : public ::testing::TestWithParam<TriangleCase> {};

TEST_P(InTriangle, EdgesAreOutside) {
    const Point2D a(0, 0), b(4, 0), c(0, 4);
    EXPECT_EQ(GetParam().p.InTriangle(a, b, c), GetParam().inside);
}

const TriangleCase kTriangleCases[] = {
    {"Vertex", {0, 0}, 0},           {"OnEdgeAB", {2, 0}, 0},
    {"OnHypotenuse", {2, 2}, 0},     {"Centroid", {4.0 / 3, 4.0 / 3}, 1},
    {"OutsideEdgeAC", {-0.5, 1}, 0}, {"BeyondHypotenuse", {3, 3}, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, InTriangle, ::testing::ValuesIn(kTriangleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Point2D, DegenerateTriangleHasNoInside) {
    EXPECT_EQ(Point2D(1, 1).InTriangle({0, 0}, {1, 1}, {2, 2}), 0);
}

TEST(Point2D, InPolygonCountsRightAndTopEdgesInside) {
    const std::vector<Point2D> square{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    EXPECT_EQ(Point2D(0.5, 0.5).InPolygon(square), 1);
    EXPECT_EQ(Point2D(1, 0.5).InPolygon(square), 1) << "right edge";
    EXPECT_EQ(Point2D(0.5, 1).InPolygon(square), 1) << "top edge";
    EXPECT_EQ(Point2D(0, 0.5).InPolygon(square), 0) << "left edge";
    EXPECT_EQ(Point2D(0.5, 0).InPolygon(square), 0) << "bottom edge";
    EXPECT_EQ(Point2D(0.5, 0.5).InPolygon({}), 0);
    // A concave "U": the notch is outside although inside the bounding box.
    const std::vector<Point2D> u{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    EXPECT_EQ(Point2D(1.5, 2).InPolygon(u), 0);
    EXPECT_EQ(Point2D(2.5, 2).InPolygon(u), 1);
}

struct SegmentCase {
    const char* name;
    Point2D c, d;
    int result;
    Point2D at;
};

class IntersectSegments : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(IntersectSegments, AcceptsAThousandthBeyondTheEnds) {
    const SegmentCase& k = GetParam();
    Point2D out(-99, -99);
    ASSERT_EQ(IntersectSegments2D({0, 0}, {10, 0}, k.c, k.d, out), k.result);
    if (k.result == 1) {
        EXPECT_NEAR(out.x, k.at.x, 1e-12);
        EXPECT_NEAR(out.y, k.at.y, 1e-12);
    } else {
        EXPECT_EQ(out.x, -99) << "out is written only on success";
    }
}

const SegmentCase kSegmentCases[] = {
    {"Crossing", {4, -1}, {4, 3}, 1, {4, 0}},
    {"JustBeyondEnd", {10.005, -1}, {10.005, 1}, 1, {10.005, 0}},
    {"TooFarBeyondEnd", {10.02, -1}, {10.02, 1}, 0, {}},
    {"Parallel", {0, 1}, {10, 1}, 0, {}},
    {"MissesSecondSegment", {5, 1}, {5, 3}, 0, {}},
};
INSTANTIATE_TEST_SUITE_P(Cases, IntersectSegments, ::testing::ValuesIn(kSegmentCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IntersectSegments2DTol, ToleranceWidensTheParameterRange) {
    // p runs from (0,0) to (10,0); q crosses its line at x = 10.5 (σ = 1.05) within its own span.
    Point2D out, out2;
    EXPECT_EQ(IntersectSegments2DTol({0, 0}, {10, 0}, {10.5, -1}, {9.5, 10}, out, out2, 0.1), 1);
    EXPECT_NEAR(out.x, 10.5 - 1.0 / 11, 1e-9);
    EXPECT_EQ(IntersectSegments2DTol({0, 0}, {10, 0}, {10.5, -1}, {9.5, 10}, out, out2, 0.0), 0);
    EXPECT_EQ(IntersectSegments2DTol({0, 0}, {10, 0}, {20, -1}, {20, 1}, out, out2, 0.1), 0) << "boxes apart";
}

TEST(IntersectSegments2DTol, ParallelSegmentsReportTheSharedStretch) {
    Point2D out, out2;
    // q overlaps the far end of p, given against p's direction.
    ASSERT_EQ(IntersectSegments2DTol({0, 0}, {10, 0}, {15, 0}, {6, 0}, out, out2, 0.01), 2);
    EXPECT_EQ(out.x, 6);
    EXPECT_EQ(out2.x, 10);
    // q overlaps the near end of p.
    ASSERT_EQ(IntersectSegments2DTol({0, 0}, {10, 0}, {-5, 0}, {4, 0}, out, out2, 0.01), 2);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out2.x, 4);
    // q inside p, and p inside q.
    ASSERT_EQ(IntersectSegments2DTol({0, 0}, {10, 0}, {2, 0}, {3, 0}, out, out2, 0.01), 2);
    EXPECT_EQ(out.x, 2);
    EXPECT_EQ(out2.x, 3);
    ASSERT_EQ(IntersectSegments2DTol({2, 0}, {3, 0}, {0, 0}, {10, 0}, out, out2, 0.01), 2);
    EXPECT_EQ(out.x, 2);
    EXPECT_EQ(out2.x, 3);
    EXPECT_EQ(IntersectSegments2DTol({0, 0}, {10, 0}, {0, 0.5}, {10, 0.5}, out, out2, 0.01), 0) << "apart";
}

TEST(PlanarAreas, AgreeWithTheShoelaceFormula) {
    const std::vector<Point2D> square{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    EXPECT_EQ(PolygonArea2D(square), 2.0) << "twice the area, positive clockwise";
    std::vector<Point2D> reversed = square;
    ReversePoints2D(reversed);
    EXPECT_EQ(PolygonArea2D(reversed), -2.0);
    EXPECT_EQ(PolygonArea2D({{0, 0}, {1, 1}}), 0.0);

    const std::vector<Point2D> quad{{1, 1}, {5, 2}, {4, 6}, {0, 4}};
    double shoelace = 0.0;
    for (std::size_t i = 0; i < quad.size(); ++i) {
        const Point2D& a = quad[i];
        const Point2D& b = quad[(i + 1) % quad.size()];
        shoelace += a.x * b.y - b.x * a.y;
    }
    EXPECT_DOUBLE_EQ(QuadArea2D(quad), shoelace / 2) << "counter-clockwise positive";
    EXPECT_DOUBLE_EQ(PolygonArea2D(quad), -shoelace) << "the opposite sign convention, not halved";
    EXPECT_DOUBLE_EQ(TriangleArea2D({{0, 0}, {4, 0}, {0, 3}}), 6.0);
}

TEST(PlanarPoints, RotateAndReverse) {
    std::vector<Point2D> pts{{1, 0}, {0, 2}, {3, 3}};
    RotatePoints2D(pts, kPi / 2);
    EXPECT_NEAR(pts[0].x, 0, 1e-15);
    EXPECT_NEAR(pts[0].y, 1, 1e-15);
    EXPECT_NEAR(pts[1].x, -2, 1e-15);
    EXPECT_NEAR(pts[1].y, 0, 1e-15);
    ReversePoints2D(pts);
    EXPECT_NEAR(pts[0].x, -3, 1e-15);
    EXPECT_NEAR(pts[2].y, 1, 1e-15);
    std::vector<Point2D> none;
    RotatePoints2D(none, 1.0);
    EXPECT_TRUE(none.empty());
}

}  // namespace
