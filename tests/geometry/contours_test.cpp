// Contour levels of the voltage maps and the contour pieces through one grid cell.

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/contourcell.h"
#include "geometry/contourlevels.h"

namespace {

struct LevelCase {
    const char* name;
    double vmin, vmax;
    int count, scale, decades;
    double expectedVmin, expectedStep;
    std::vector<double> levels;  ///< the first and last level are enough for long scales
    int labelInterval;
};

TEST(ContourLevels, LinearAndLogarithmicScales) {
    const LevelCase cases[] = {
        {"linear 0..110, ten levels", 0.0, 110.0, 10, kLinearContours, 3, 0.0, 10.0, {10.0, 100.0}, 1},
        {"22 levels label every third", 0.0, 230.0, 22, kLinearContours, 3, 0.0, 10.0, {10.0, 220.0}, 3},
        {"log raises vmin to vmax / 10^d",
         0.5,
         1000.0,
         2,
         kLogarithmicContours,
         3,
         1.0,
         std::log(1000.0) / 3.0,
         {10.0, 100.0},
         1},
        {"log keeps a vmin above the decades",
         20.0,
         2000.0,
         1,
         kLogarithmicContours,
         3,
         20.0,
         std::log(100.0) / 2.0,
         {200.0},
         1},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto levels = ComputeContourLevels(c.vmin, c.vmax, c.count, c.scale, c.decades);
        ASSERT_TRUE(levels.has_value());
        EXPECT_DOUBLE_EQ(levels->vmin, c.expectedVmin);
        EXPECT_NEAR(levels->step, c.expectedStep, 1e-12);
        ASSERT_EQ(static_cast<int>(levels->levels.size()), c.count);
        EXPECT_NEAR(levels->levels.front(), c.levels.front(), 1e-9);
        EXPECT_NEAR(levels->levels.back(), c.levels.back(), 1e-9);
        EXPECT_EQ(levels->labelInterval, c.labelInterval);
    }
    const auto levels = ComputeContourLevels(0.0, 230.0, 22, kLinearContours, 3);
    EXPECT_TRUE(levels->Labelled(0) && levels->Labelled(3) && levels->Labelled(21));
    EXPECT_FALSE(levels->Labelled(1) || levels->Labelled(20));
}

TEST(ContourLevels, EmptyRangeDrawsNothingAndUnknownScalesAreRefused) {
    for (int scale : {kLinearContours, kLogarithmicContours}) {
        const auto flat = ComputeContourLevels(50.0, 50.0, 10, scale, 3);
        ASSERT_TRUE(flat.has_value());
        EXPECT_FALSE(flat->Drawable());
        EXPECT_TRUE(flat->levels.empty());
    }
    EXPECT_FALSE(ComputeContourLevels(0.0, 100.0, 10, 2, 3).has_value());
    EXPECT_FALSE(ComputeContourLevels(0.0, 100.0, 10, -1, 3).has_value());
}

TEST(ContourCell, CrossingsFollowTheLowerEndRule) {
    struct Case {
        const char* name;
        ContourCell cell;
        double level;
        int count;
        std::vector<Point2D> points;
    };
    const Case cases[] = {
        {"left and right edges", {0, 2, 0, 2, 0, 0, 10, 10}, 1.0, 2, {{0, 5}, {10, 5}}},
        {"bottom and top edges", {0, 0, 4, 4, 0, 0, 10, 10}, 1.0, 2, {{2.5, 0}, {2.5, 10}}},
        // The level equals corner g00 = 1: crossed where g00 is the lower end (left edge to 3), not
        // on the bottom edge, whose other end is lower.
        {"level at a corner", {1, 3, 0, 0, 0, 0, 10, 10}, 1.0, 2, {{0, 0}, {20.0 / 3.0, 10}}},
        {"level on the top of a flat cell", {1, 1, 1, 1, 0, 0, 10, 10}, 1.0, 0, {}},
        {"level below the cell", {1, 2, 3, 4, 0, 0, 10, 10}, 0.5, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ContourCrossings x = FindContourCrossings(c.cell, c.level);
        ASSERT_EQ(x.count, c.count);
        for (int k = 0; k < c.count; ++k) {
            EXPECT_NEAR(x.points[static_cast<std::size_t>(k)].x, c.points[static_cast<std::size_t>(k)].x,
                        1e-12);
            EXPECT_NEAR(x.points[static_cast<std::size_t>(k)].y, c.points[static_cast<std::size_t>(k)].y,
                        1e-12);
        }
    }
}

bool SamePiece(const std::array<Point2D, 2>& piece, Point2D a, Point2D b) {
    auto same = [](Point2D p, Point2D q) {
        return std::fabs(p.x - q.x) < 1e-12 && std::fabs(p.y - q.y) < 1e-12;
    };
    return (same(piece[0], a) && same(piece[1], b)) || (same(piece[0], b) && same(piece[1], a));
}

TEST(ContourCell, SaddlesResolveByTheCellMean) {
    // High corners g01 and g10, mean 1: crossings in the order left, right, bottom, top.
    const ContourCell saddle{0, 2, 2, 0, 0, 0, 10, 10};
    struct Case {
        const char* name;
        double level;
        std::array<int, 4> pairs;  ///< crossing indexes joined by the two pieces
    };
    const Case cases[] = {
        // The mean lies below the level: the low centre separates the high corners, each cut off
        // by the piece across its two edges (top-left: left-top, bottom-right: right-bottom).
        {"mean below the level", 1.1, {0, 3, 1, 2}},
        // The mean lies above: the low corners g00 and g11 are cut off.
        {"mean above the level", 0.9, {0, 2, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ContourCrossings x = FindContourCrossings(saddle, c.level);
        ASSERT_EQ(x.count, 4);
        const ContourPieces pieces = ContourCellPieces(saddle, c.level);
        ASSERT_EQ(pieces.count, 2);
        const auto& p = x.points;
        EXPECT_TRUE(SamePiece(pieces.pieces[0], p[static_cast<std::size_t>(c.pairs[0])],
                              p[static_cast<std::size_t>(c.pairs[1])]));
        EXPECT_TRUE(SamePiece(pieces.pieces[1], p[static_cast<std::size_t>(c.pairs[2])],
                              p[static_cast<std::size_t>(c.pairs[3])]));
    }
    EXPECT_EQ(ContourCellPieces({0, 2, 0, 2, 0, 0, 10, 10}, 1.0).count, 1);
    EXPECT_EQ(ContourCellPieces({3, 3, 3, 3, 0, 0, 10, 10}, 1.0).count, 0);
}

}  // namespace
