// Surface grids, colour bands and gridding of the OpenGL renderer.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "numeric/rawarrays.h"
#include "render/glrenderer.h"
#include "tests/render/glscene.h"

namespace {

using gl_test::GlScene;
using gl_test::View;

/// Plane z = a x + b y + c, in heights (after the vertical scale).
struct Plane {
    double a, b, c;
    double At(double x, double y) const { return a * x + b * y + c; }
};

/// Area of the part of the rectangle [x0, x1] x [y0, y1] where the plane lies below t: the
/// rectangle clipped by one half-plane (Sutherland–Hodgman) and measured by the shoelace formula.
double AreaBelow(const Plane& p, double t, double x0, double x1, double y0, double y1) {
    const std::vector<std::pair<double, double>> box = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    std::vector<std::pair<double, double>> kept;
    for (std::size_t i = 0; i < box.size(); ++i) {
        const auto [ax, ay] = box[i];
        const auto [bx, by] = box[(i + 1) % box.size()];
        const double fa = p.At(ax, ay) - t, fb = p.At(bx, by) - t;
        if (fa < 0)
            kept.push_back({ax, ay});
        if ((fa < 0) != (fb < 0)) {
            const double s = fa / (fa - fb);
            kept.push_back({ax + s * (bx - ax), ay + s * (by - ay)});
        }
    }
    double twice = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const std::size_t j = (i + 1) % kept.size();
        twice += kept[i].first * kept[j].second - kept[j].first * kept[i].second;
    }
    return std::abs(twice) / 2;
}

void SetGrid(GlRenderer& r, int rows, int cols, double dx, double dy,
             const std::function<double(double, double)>& f) {
    FreeRealArray2D(r.pGrid);
    r.pGrid = NewRealArray2D(rows, cols);
    r.nGridRows = rows, r.nGridCols = cols;
    r.dGridX0 = -5, r.dGridY0 = -4, r.dGridDx = dx, r.dGridDy = dy;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            r.pGrid[i][j] = f(r.dGridX0 + i * dx, r.dGridY0 + j * dy);
}

struct BandCase {
    const char* name;
    double azimuth;
    Plane plane;  // heights
    std::vector<double> thresholds;
};

const BandCase kBandCases[] = {
    {"ColumnStripsAscending", 0, {0.3, 0.1, 0}, {-1, 0, 0.5, 1.2}},
    {"ColumnStripsDescending", 180, {0.3, 0.1, 0}, {-1, 0, 0.5, 1.2}},
    {"RowStripsAscending", 90, {0.1, -0.3, 0}, {-1, 0, 0.5, 1.2}},
    {"RowStripsDescending", -90, {0.1, -0.3, 0}, {-1, 0, 0.5, 1.2}},
    // Steps of 1 m between nodes cross both thresholds inside one quad: corners in bands 1, 1, 3, 3.
    {"TwoThresholdsInsideOneQuad", 90, {0.5, 0, 0.2}, {0.4, 0.7}},
    {"EveryNodeInOneBand", 0, {0.01, 0.01, 0}, {5}},
};

void PrintTo(const BandCase& c, std::ostream* os) {
    *os << c.name;
}

class GlBands : public ::testing::TestWithParam<BandCase> {};

TEST_P(GlBands, BandPolygonsTileTheGridWithTheBandsOfThePlane) {
    const BandCase& c = GetParam();
    GlScene scene(100, 8);
    ASSERT_TRUE(scene.Ready());
    GlRenderer renderer;
    renderer.dVerticalScale = 2;  // heights are twice the stored values
    SetGrid(renderer, 6, 5, 2, 2, [&](double x, double y) { return c.plane.At(x, y) / 2; });
    renderer.nBandThresholds = static_cast<int>(c.thresholds.size());
    std::copy(c.thresholds.begin(), c.thresholds.end(), renderer.dBandThreshold);
    const std::uint32_t colours[5] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF};
    renderer.SetBandColors(colours, 5);
    renderer.iBandedSurface = 1;
    renderer.dViewAzimuth = c.azimuth;

    // Lit by the ambient light only, a polygon shows its band's colour as it is.
    scene.Begin(View::Top);
    GlScene::AmbientLightOnly();
    const auto polygons = scene.Feedback([&] { renderer.DrawSurface(); });
    ASSERT_FALSE(polygons.empty());

    const double toWorld = 1 / (scene.PixelsPerMetre() * scene.PixelsPerMetre());
    const int bands = renderer.nBandThresholds + 1;
    std::vector<double> area(static_cast<std::size_t>(bands), 0.0);
    for (const auto& polygon : polygons) {
        int nearest = 0;
        double best = 1e9;
        for (int k = 0; k < bands; ++k) {
            const double d = std::abs(polygon.color[0] - renderer.fBandColor[k][0]) +
                             std::abs(polygon.color[1] - renderer.fBandColor[k][1]) +
                             std::abs(polygon.color[2] - renderer.fBandColor[k][2]);
            if (d < best)
                best = d, nearest = k;
        }
        ASSERT_LT(best, 0.01) << "a polygon in no band's colour";
        area[static_cast<std::size_t>(nearest)] += std::abs(polygon.Area()) * toWorld;
    }
    const double x0 = -5, x1 = 5, y0 = -4, y1 = 4;
    double total = 0, below = 0;
    for (int k = 0; k < bands; ++k) {
        const double upto =
            k < bands - 1 ? AreaBelow(c.plane, c.thresholds[static_cast<std::size_t>(k)], x0, x1, y0, y1)
                          : (x1 - x0) * (y1 - y0);
        EXPECT_NEAR(area[static_cast<std::size_t>(k)], upto - below, 1e-3) << "band " << k + 1;
        below = upto;
        total += area[static_cast<std::size_t>(k)];
    }
    EXPECT_NEAR(total, 80.0, 1e-3) << "the bands cover the grid once";
}

INSTANTIATE_TEST_SUITE_P(Surfaces, GlBands, ::testing::ValuesIn(kBandCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GlToleranceBands, RedYellowGreenYellowRed) {
    GlRenderer renderer;
    renderer.SetToleranceBands(0, 10, 1);
    const struct {
        double z;
        int band;
    } cases[] = {{-0.1, 1}, {0, 2}, {3.9, 2}, {4, 3}, {5, 3}, {6, 4}, {9.9, 4}, {10, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(renderer.BandOf(c.z), c.band) << "height " << c.z;
    EXPECT_FLOAT_EQ(renderer.fBandColor[2][1], 255 / 512.0f) << "middle band green at half intensity";
    EXPECT_FLOAT_EQ(renderer.fBandColor[0][0], 255 / 512.0f) << "outer bands red";
    EXPECT_FLOAT_EQ(renderer.fBandColor[0][3], 0.5f) << "translucent at the default opacity";
}

TEST(GlSurface, StripsCollapseOntoTheFiniteRowAtAHole) {
    // Row pair 0-1 of a 2 x 3 grid with node (1, 1) missing: column 1 collapses onto row 0, so
    // the strip covers the two triangles that keep three finite corners: half of each quad. The
    // banded strips, split at a threshold through both quads, cover the same.
    for (const bool banded : {false, true}) {
        SCOPED_TRACE(banded ? "banded" : "plain");
        GlScene scene(100, 8);
        ASSERT_TRUE(scene.Ready());
        GlRenderer renderer;
        SetGrid(renderer, 2, 3, 2, 2, [](double x, double) { return x; });
        renderer.pGrid[1][1] = std::numeric_limits<double>::infinity();
        renderer.nBandThresholds = 1;
        renderer.dBandThreshold[0] = -4;
        scene.Begin(View::Top);
        glDisable(GL_LIGHTING);
        const auto polygons = scene.Feedback(
            [&] { banded ? renderer.DrawBandedRowStrips(0) : renderer.DrawSurfaceRowStrips(0); });
        double area = 0;
        for (const auto& polygon : polygons) {
            for (double z : polygon.z)
                ASSERT_TRUE(std::isfinite(z));
            area += std::abs(polygon.Area());
        }
        EXPECT_NEAR(area / (scene.PixelsPerMetre() * scene.PixelsPerMetre()), 4.0, 1e-3);
    }
}

std::vector<Point3D> OnNodes(std::initializer_list<Point3D> samples) {
    return samples;
}

TEST(GlGridding, SpacingFollowsTheLongerSide) {
    GlRenderer renderer;
    renderer.GridSamples(OnNodes({{0, 0, 1}, {630, 310, 2}, {100, 100, 3}}));
    EXPECT_EQ(renderer.nGridRows, 64);
    EXPECT_EQ(renderer.nGridCols, 32);
    EXPECT_DOUBLE_EQ(renderer.dGridDx, 10);
    EXPECT_DOUBLE_EQ(renderer.dGridDy, 10);
}

TEST(GlGridding, FewSamplesAreReproducedWithTheConstructionWeights) {
    // With the weights as first given every node came out 0/0; the grid must hold numbers and
    // pass through each sample (all lie on nodes of the 10 m grid).
    GlRenderer renderer;
    const auto samples =
        OnNodes({{0, 0, 12}, {630, 310, -4}, {100, 200, 30}, {300, 50, 7}, {500, 250, 18}, {200, 300, 0}});
    renderer.GridSamples(samples);
    for (int i = 0; i < renderer.nGridRows; ++i)
        for (int j = 0; j < renderer.nGridCols; ++j)
            ASSERT_TRUE(std::isfinite(renderer.pGrid[i][j])) << "node " << i << ", " << j;
    for (const Point3D& s : samples)
        EXPECT_NEAR(renderer.pGrid[static_cast<int>(s.x / 10)][static_cast<int>(s.y / 10)], s.z, 1e-6)
            << "sample at " << s.x << ", " << s.y;
}

TEST(GlGridding, ManySamplesOfAConstantFieldGiveThatConstant) {
    GlRenderer renderer;
    std::vector<Point3D> samples;
    for (int k = 0; k < 80; ++k)
        samples.push_back({static_cast<double>((k * 37) % 101), static_cast<double>((k * 53) % 71), 2.5});
    renderer.GridSamples(samples);
    ASSERT_NE(renderer.pGrid, nullptr);
    for (int i = 0; i < renderer.nGridRows; ++i)
        for (int j = 0; j < renderer.nGridCols; ++j)
            ASSERT_NEAR(renderer.pGrid[i][j], 2.5, 1e-12);
}

TEST(GlGridding, UnchangedValuesAreNotGriddedAgain) {
    GlRenderer renderer;
    const std::vector<double> values = {1, 2, 3};
    renderer.SetSurfaceSamples({{0, 0}, {100, 0}, {0, 100}}, values);
    ASSERT_NE(renderer.pGrid, nullptr);
    renderer.pGrid[0][0] = 99;  // marks the grid of the first call
    renderer.SetSurfaceSamples({{0, 0}, {50, 0}, {0, 50}}, values);
    EXPECT_EQ(renderer.pGrid[0][0], 99) << "same values and weights: positions are not compared";
    renderer.SetSurfaceSamples({{0, 0}, {100, 0}, {0, 100}}, {1, 2, 4});
    EXPECT_NEAR(renderer.pGrid[0][0], 1, 1e-6) << "a changed value regrids";

    renderer.GridSamples(OnNodes({{5, 5, 1}, {5, 5, 2}}));
    EXPECT_NEAR(renderer.pGrid[0][0], 1, 1e-6) << "samples on one plan position leave the grid";
}

}  // namespace
