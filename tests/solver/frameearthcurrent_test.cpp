// The earth current through a frame, against a point source on the surface of uniform soil: its
// current I spreads over the half-space, so a frame that the source sees under the solid angle
// Omega passes I Omega / (2 pi).

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "solver/frameearthcurrent.h"

namespace {

using Complex = std::complex<double>;
constexpr double kRho = 100.0, kCurrent = 10.0;

bool PointSource(const Point3D& p, Complex& v) {
    v = kRho * kCurrent / (2 * std::numbers::pi * std::sqrt(p.SquaredLength()));
    return true;
}

/// Solid angle of the rectangle x in [-a, a], z in [-h, 0] in the plane y = d, seen from the origin.
double SolidAngle(double a, double h, double d) {
    return 2.0 * std::atan(a * h / (d * std::sqrt(d * d + a * a + h * h)));
}

TEST(FrameEarthCurrent, APointSourceSendsItsSolidAngleShare) {
    struct Case {
        const char* name;
        double halfWidth, depth, distance;
        int cells;
    };
    const Case cases[] = {
        {"square beside the source", 5.0, 5.0, 5.0, 100},
        {"narrow and deep", 1.0, 8.0, 3.0, 160},
        {"large half-plane", 1000.0, 1000.0, 5.0, 2000},
    };
    const std::vector<SoilLayer> uniform{{0.0, kRho, 10.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EarthCurrentFrame frame;
        frame.corner1 = Point3D(-c.halfWidth, c.distance, 0.0);
        frame.corner2 = Point3D(c.halfWidth, c.distance, -c.depth);
        frame.cells = c.cells;
        frame.sampleSpacing = 0.01;
        std::string failure;
        const auto current = FrameEarthCurrent(PointSource, frame, uniform, &failure);
        ASSERT_TRUE(current.has_value()) << failure;
        const double expected =
            kCurrent * SolidAngle(c.halfWidth, c.depth, c.distance) / (2 * std::numbers::pi);
        EXPECT_NEAR(current->real(), expected, 0.01 * expected);
        EXPECT_EQ(current->imag(), 0.0);
    }
    // The half-plane takes half the current.
    EarthCurrentFrame plane;
    plane.corner1 = Point3D(-1000, 5, 0);
    plane.corner2 = Point3D(1000, 5, -1000);
    plane.cells = 2000;
    plane.sampleSpacing = 0.01;
    EXPECT_NEAR(FrameEarthCurrent(PointSource, plane, uniform, nullptr)->real(), kCurrent / 2,
                0.01 * kCurrent);
}

TEST(FrameEarthCurrent, FramesAcrossLayersOrWithoutCellsComputeNothing) {
    const std::vector<SoilLayer> twoLayers{{2.0, 100.0, 10.0}, {0.0, 400.0, 10.0}};
    EXPECT_EQ(SoilLayerAt(twoLayers, -1.0), 0);
    EXPECT_EQ(SoilLayerAt(twoLayers, -2.0), 1) << "a boundary belongs to the layer below";
    EarthCurrentFrame across;
    across.corner1 = Point3D(0, 5, -1.0);
    across.corner2 = Point3D(4, 5, -3.0);
    std::string failure;
    EXPECT_FALSE(FrameEarthCurrent(PointSource, across, twoLayers, &failure));
    EXPECT_EQ(failure, "The frame must lie inside one soil layer");
    EarthCurrentFrame flat;
    flat.corner1 = flat.corner2 = Point3D(1, 1, -1);
    EXPECT_FALSE(FrameEarthCurrent(PointSource, flat, twoLayers, &failure));
    // A stop while sampling leaves no result: nothing was computed, not 0 A.
    EarthCurrentFrame inside;
    inside.corner1 = Point3D(0, 5, -0.5);
    inside.corner2 = Point3D(4, 5, -1.5);
    int calls = 0;
    const auto stopping = [&calls](const Point3D& p, Complex& v) { return ++calls < 5 && PointSource(p, v); };
    EXPECT_FALSE(FrameEarthCurrent(stopping, inside, twoLayers, &failure));
    EXPECT_EQ(failure, "The earth current was not computed");
}

}  // namespace
