// The earth current through a frame, against a point source on the surface of uniform soil: its
// current I spreads over the half-space, so a frame that the source sees under the solid angle
// Omega passes I Omega / (2 pi).

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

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

TEST(FrameEarthCurrent, CellsAndSamplePairsFollowTheFrame) {
    const std::vector<SoilLayer> uniform{{0.0, kRho, 10.0}};
    const double d = 0.5;
    struct Case {
        const char* name;
        int cells;
        std::size_t pairs;
        Point3D firstA;
    };
    // 10 m east by 5 m down: the normal points north (+y), and each pair straddles its cell centre.
    const Case cases[] = {
        {"ten cells along the longer side: 10 x 5 cells of 1 m", 10, 50, {0.5, -d / 2, -0.5}},
        {"no cell count: one cell", 0, 1, {5.0, -d / 2, -2.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EarthCurrentFrame frame;
        frame.corner1 = Point3D(0, 0, 0);
        frame.corner2 = Point3D(10, 0, -5);
        frame.cells = c.cells;
        frame.sampleSpacing = d;
        std::vector<FrameSamplePair> samples;
        ASSERT_TRUE(FrameEarthCurrent(PointSource, frame, uniform, nullptr, &samples));
        ASSERT_EQ(samples.size(), c.pairs);
        const FrameSamplePair& first = samples.front();
        EXPECT_NEAR(first.a.Distance(c.firstA), 0.0, 1e-12);
        EXPECT_NEAR(first.b.Distance(c.firstA + Point3D(0, d, 0)), 0.0, 1e-12);
    }
    EarthCurrentFrame negative;
    negative.corner2 = Point3D(10, 0, -5);
    negative.cells = -1;
    std::string failure;
    EXPECT_FALSE(FrameEarthCurrent(PointSource, negative, uniform, &failure));
    EXPECT_EQ(failure, "The frame has no cells");
}

TEST(FrameEarthCurrent, AHorizontalFrameNearABoundaryKeepsItsPairsInItsLayer) {
    // 0.5 m above the boundary at 2 m with pairs 2 m long: the pairs rise by 0.5 m, so that their
    // lower points lie on the boundary instead of 0.5 m below it.
    const std::vector<SoilLayer> twoLayers{{2.0, 100.0, 10.0}, {0.0, 400.0, 10.0}};
    EarthCurrentFrame frame;
    frame.horizontal = true;
    frame.corner1 = Point3D(0, 0, -1.5);
    frame.corner2 = Point3D(4, 4, -1.5);
    frame.cells = 4;
    frame.sampleSpacing = 2.0;
    std::vector<FrameSamplePair> samples;
    ASSERT_TRUE(FrameEarthCurrent(PointSource, frame, twoLayers, nullptr, &samples));
    ASSERT_EQ(samples.size(), 16u);
    for (const FrameSamplePair& pair : samples) {
        EXPECT_DOUBLE_EQ(pair.a.z, -2.0);
        EXPECT_DOUBLE_EQ(pair.b.z, 0.0);
    }
}

TEST(FrameEarthCurrent, ExchangedCornersTurnTheCurrentButNotTheDensity) {
    // A horizontal square of half-side a at depth h under a surface source sees it under the solid
    // angle 4 atan(a^2 / (h sqrt(h^2 + 2 a^2))); the current flows down, against the normal.
    const double a = 5.0, h = 1.0;
    const double share = 4 * std::atan(a * a / (h * std::sqrt(h * h + 2 * a * a))) / (2 * std::numbers::pi);
    const std::vector<SoilLayer> uniform{{0.0, kRho, 10.0}};
    const Point3D low(-a, -a, -h), high(a, a, -h);
    struct Case {
        const char* name;
        Point3D corner1, corner2;
        double sign;
    };
    const Case cases[] = {
        {"south-west to north-east", low, high, 1.0},
        {"x exchanged", {a, -a, -h}, {-a, a, -h}, -1.0},
        {"y exchanged", {-a, a, -h}, {a, -a, -h}, -1.0},
        {"both exchanged", high, low, 1.0},
    };
    FrameCurrentRequest request;
    request.layers = uniform;
    request.frame.horizontal = true;
    request.frame.cells = 100;
    request.frame.sampleSpacing = 0.01;
    std::optional<double> firstDensity;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        request.frame.corner1 = c.corner1;
        request.frame.corner2 = c.corner2;
        request.density = false;
        const FrameCurrentResult total = ComputeFrameCurrent(PointSource, request);
        ASSERT_TRUE(total.current) << total.failure;
        EXPECT_NEAR(total.current->real(), -c.sign * kCurrent * share, 0.01 * kCurrent * share);
        request.density = true;
        const FrameCurrentResult density = ComputeFrameCurrent(PointSource, request);
        ASSERT_TRUE(density.current) << density.failure;
        EXPECT_NEAR(density.current->real(), total.current->real() / (c.sign * 4 * a * a), 1e-12);
        if (!firstDensity)
            firstDensity = density.current->real();
        EXPECT_NEAR(density.current->real(), *firstDensity, 1e-12 * std::fabs(*firstDensity))
            << "the same density for every order of the corners";
    }
}

}  // namespace
