// How near a query segment passes a set of pieces, as the straight conductors' and the bus's snap
// searches measure it, against the closest points of skew lines worked out by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "elements/pointsets.h"

namespace {

TEST(NearestPieceToSegment, LargerOfTheTwoDistancesAtTheClosestPoints) {
    // The query runs along the x axis from a = (0, 0, 0).
    const Point3D a(0, 0, 0), b(10, 0, 0);
    const std::pair<Point3D, Point3D> above{{5, -5, 2}, {5, 5, 2}};  // crosses over x = 5, 2 m up
    const std::pair<Point3D, Point3D> beside{{3, 1, 0}, {3, 9, 0}};  // its line meets the axis at x = 3
    const std::pair<Point3D, Point3D> parallel{{0, 1, 0}, {10, 1, 0}};
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        SegmentList pieces;
        double value;
        Point3D nearest;
    } cases[] = {
        {"over the query: a's distance to the crossing above", {above}, std::sqrt(29.0), {5, 0, 0}},
        {"line meets the query off the piece", {beside}, 3.0, {3, 0, 0}},
        {"the smaller of two", {above, beside}, 3.0, {3, 0, 0}},
        {"parallel pieces are left out", {parallel, above}, std::sqrt(29.0), {5, 0, 0}},
        {"only parallel pieces", {parallel}, inf, {-1, -1, -1}},
        {"no pieces", {}, inf, {-1, -1, -1}},
    };
    for (const auto& c : cases) {
        Point3D nearest(-1, -1, -1);
        const double value = NearestPieceToSegment(c.pieces, a, b, nearest);
        if (std::isinf(c.value))
            EXPECT_TRUE(std::isinf(value)) << c.name;
        else
            EXPECT_NEAR(value, c.value, 1e-12) << c.name;
        EXPECT_NEAR(nearest.Distance(c.nearest), 0, 1e-12) << c.name << ": untouched without a piece";
    }
}

}  // namespace
