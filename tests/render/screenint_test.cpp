#include "render/screenint.h"

#include <gtest/gtest.h>

#include "render/viewtransform.h"

namespace {

TEST(ScreenInt, ClampRectToTheCoordinateLimit) {
    ViewTransform v;
    v.dCoordLimit = 12000.5;
    EXPECT_EQ(ClampRectToLimit(v, -20000, 5, 20000, 30000), (platform::IntRect{-12000, 5, 12000, 12000}));
}

TEST(ScreenInt, ClipIntegerSegments) {
    ViewTransform v;
    v.rcClient = {0, 0, 100, 100};
    v.SetClipRect();
    platform::IntPoint a{-10, -5}, b{50, -20};
    EXPECT_EQ(ClipSegmentToViewInt(v, a, b), 0);
    EXPECT_EQ(a, (platform::IntPoint{-10, -5})) << "refused segments keep their points";
    EXPECT_EQ(b, (platform::IntPoint{50, -20}));
    a = {-30, 10};
    b = {130, 43};
    ASSERT_EQ(ClipSegmentToViewInt(v, a, b), 1);
    // y = 10 + (x + 30)·33/160: at x = 0 y = 16.19, at x = 100 y = 36.81, both truncated.
    EXPECT_EQ(a, (platform::IntPoint{0, 16}));
    EXPECT_EQ(b, (platform::IntPoint{100, 36}));
}

TEST(ScreenInt, IntersectLinesRoundsHalvesAway) {
    // P4 = (0,0), P3 = (2,1): the line y = x/2 meets y = 3 (through P1 parallel to P2 − P3 = (1,0))
    // at (6, 3).
    int x3 = 2, y3 = 1;
    ASSERT_EQ(IntersectLines2DInt(5, 3, x3, 0, 3, 1, y3, 0), 1);
    EXPECT_EQ(x3, 6);
    EXPECT_EQ(y3, 3);
    // The line y = 2x meets y = −3 at x = −1.5, which rounds away from zero to −2.
    x3 = 1, y3 = 2;
    ASSERT_EQ(IntersectLines2DInt(0, 2, x3, 0, -3, 2, y3, 0), 1);
    EXPECT_EQ(x3, -2);
    EXPECT_EQ(y3, -3);
    x3 = -2, y3 = -1;
    ASSERT_EQ(IntersectLines2DInt(0, -3, x3, 0, -2, -1, y3, 0), 1);
    EXPECT_EQ(x3, -4);
    EXPECT_EQ(y3, -2);
    x3 = 100, y3 = 0;
    EXPECT_EQ(IntersectLines2DInt(5, 0, x3, 0, 3, 0, y3, 0), 0) << "parallel";
    EXPECT_EQ(x3, 100);
}

TEST(ScreenInt, PlanarMappingIgnoresTypeAndCentre) {
    ViewTransform v;
    v.iProjection = 3;
    v.dCentreX = 40;
    v.dScale = 4;
    v.dOriginX = 100.5;
    v.dOriginY = 50;
    platform::IntPoint p;
    PlanarToScreenInt(p, 0, 0, v);
    EXPECT_EQ(p, (platform::IntPoint{101, 50})) << "world (0, 0) at the origin, halves away from zero";
    PlanarIntToScreenInt(p, -3, 2, v);
    EXPECT_EQ(p, (platform::IntPoint{89, 42}));
    ScreenToPlanarInt(p, 98, 50, v);  // half a metre left of the origin
    EXPECT_EQ(p, (platform::IntPoint{-1, 0}));
    v.dScale = 0;
    ScreenToPlanarInt(p, 98, 50, v);
    EXPECT_EQ(p, (platform::IntPoint{0, 0})) << "no scale: no division by zero";
}

}  // namespace
