// Plan outlines of the polygonal plot frame: chaining fences, moving an outline outwards with cut
// corners and loops, and joining two polygons.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/frameoutline.h"
#include "geometry/point2d.h"
#include "geometry/segmentgeometry.h"

namespace {

double Area(const std::vector<Point3D>& outline) {
    return std::fabs(PolygonArea(outline));
}

TEST(FrameOutline, ChainsLinesAtTheirNearestEndsAndClosesTheChain) {
    // An L in three pieces, given out of order and partly reversed.
    const std::vector<std::vector<Point3D>> lines = {
        {{0, 0, 0}, {10, 0, 0}}, {{10, 20, 0}, {10, 10, 0}}, {{10, 0, 0}, {10, 10, 0}}};
    const auto chain = ChainPolylines(lines);
    const std::vector<Point3D> expected = {{0, 0, 0},   {10, 0, 0},  {10, 0, 0}, {10, 10, 0},
                                           {10, 10, 0}, {10, 20, 0}, {0, 0, 0}};
    ASSERT_EQ(chain.size(), expected.size());
    for (std::size_t k = 0; k < chain.size(); ++k) {
        EXPECT_EQ(chain[k].x, expected[k].x) << k;
        EXPECT_EQ(chain[k].y, expected[k].y) << k;
    }
    const auto closed = ChainPolylines({{{0, 0, 0}, {5, 0, 0}, {5, 5, 0}}, {{0, 0.2, 0}, {5, 5, 0}}});
    EXPECT_EQ(closed.size(), 5u) << "ends 0.2 m apart are not closed again";
}

TEST(FrameOutline, AnOutlineMovesOutwardsWhicheverWayItTurns) {
    // Outwards, every right-angled corner is cut by a chamfer at the offset distance from it: the
    // area lies between that of the rounded offset (10 + 2d)^2 - (4 - pi) d^2 and the sharp one.
    const std::vector<Point3D> square = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    const std::vector<Point3D> reversed(square.rbegin(), square.rend());
    const double chamfered = 144.0 - 4 * (3 - 2 * std::sqrt(2.0));
    struct Case {
        const char* name;
        std::vector<Point3D> outline;
        double distance;
        std::size_t vertices;
        double area;
    };
    const Case cases[] = {
        {"counter-clockwise outwards", square, 1.0, 8, chamfered},
        {"clockwise outwards", reversed, 1.0, 8, chamfered},
        {"inwards, corners kept", square, -1.0, 4, 64.0},
    };
    for (const Case& c : cases) {
        const auto moved = OffsetOutline(c.outline, c.distance);
        EXPECT_EQ(moved.size(), c.vertices) << c.name;
        EXPECT_NEAR(Area(moved), c.area, 1e-9) << c.name;
    }
    EXPECT_GT(chamfered, 144.0 - (4 - std::numbers::pi));
    for (const Point3D& p : OffsetOutline(square, 1.0)) {
        const double outside = std::hypot(std::max({0.0, -p.x, p.x - 10}), std::max({0.0, -p.y, p.y - 10}));
        EXPECT_GE(outside, 1.0 - 1e-9) << "every vertex at least the distance from the square";
    }
}

TEST(FrameOutline, ASharpCornerIsCutAtTheOffsetDistance) {
    // A thin triangle whose tip at (20, 0) turns by far more than 60 degrees.
    const std::vector<Point3D> spike = {{0, -2, 0}, {20, 0, 0}, {0, 2, 0}};
    const auto moved = OffsetOutline(spike, 1.0);
    EXPECT_EQ(moved.size(), 6u) << "every corner becomes two points";
    for (const Point3D& p : moved)
        EXPECT_LT(p.x, 20.0 + 1.0 + 1e-9) << "no point beyond the offset distance from the tip";
    EXPECT_GT(Area(moved), Area(spike));
}

TEST(FrameOutline, ANarrowNotchMovedInwardsLosesItsLoop) {
    // A 10 x 10 square with a 1 m wide notch; moved 1 m inwards the notch's walls cross.
    const std::vector<Point3D> notched = {{0, 0, 0},   {4.5, 0, 0}, {4.5, 6, 0}, {5.5, 6, 0},
                                          {5.5, 0, 0}, {10, 0, 0},  {10, 10, 0}, {0, 10, 0}};
    const auto moved = OffsetOutline(notched, -1.0);
    for (std::size_t i = 0; i < moved.size(); ++i)
        for (std::size_t j = i + 2; j < moved.size(); ++j) {
            if (i == 0 && j + 1 == moved.size())
                continue;
            Point2D crossing;
            const Point3D &a = moved[i], &b = moved[i + 1], &c = moved[j], &d = moved[(j + 1) % moved.size()];
            EXPECT_EQ(IntersectSegments2D({a.x, a.y}, {b.x, b.y}, {c.x, c.y}, {d.x, d.y}, crossing), 0)
                << "edges " << i << " and " << j << " cross";
        }
}

TEST(FrameOutline, JoinedPolygonsKeepBothAreas) {
    const std::vector<Point3D> square = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    const std::vector<Point3D> beside = {{20, 0, 0}, {30, 0, 0}, {25, 5, 0}};
    const std::vector<Point3D> hole = {{4, 4, 0}, {6, 4, 0}, {6, 6, 0}, {4, 6, 0}};
    struct Case {
        const char* name;
        std::vector<Point3D> other;
        double area;
    };
    const Case cases[] = {
        {"side by side", beside, 125.0},
        {"a hole inside", hole, 96.0},
    };
    for (const Case& c : cases) {
        const auto joined = JoinPolygons(square, c.other);
        EXPECT_EQ(joined.size(), square.size() + c.other.size() + 2) << c.name;
        EXPECT_NEAR(Area(joined), c.area, 1e-9) << c.name;
    }
    EXPECT_TRUE(PolygonWithin(hole, square, 0.5));
    EXPECT_FALSE(PolygonWithin(square, hole, 0.5));
}

}  // namespace
