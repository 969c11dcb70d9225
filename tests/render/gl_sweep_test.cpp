// Rotations, swept tubes, coils and equipment symbols of the OpenGL renderer, read back through
// the feedback buffer.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "render/glmaterials.h"
#include "render/glrenderer.h"
#include "tests/render/glscene.h"

namespace {

using gl_test::GlScene;
using gl_test::View;

constexpr double kPi = std::numbers::pi;

/// World points of every polygon vertex the drawing emits, with the colour of its polygon.
struct WorldVertex {
    Point3D p;
    float color[3];
};

std::vector<WorldVertex> Emitted(GlScene& scene, const std::function<void()>& draw) {
    std::vector<WorldVertex> vertices;
    for (const auto& polygon : scene.Feedback(draw))
        for (std::size_t k = 0; k < polygon.x.size(); ++k)
            vertices.push_back({{scene.FromWindow(polygon.x[k]), scene.FromWindow(polygon.y[k]),
                                 GlScene::FromDepth(polygon.z[k])},
                                {polygon.color[0], polygon.color[1], polygon.color[2]}});
    return vertices;
}

/// Lighting by the ambient light alone: every polygon shows its material's ambient colour.
void AmbientOnly() {
    const GLfloat ambient[4] = {1, 1, 1, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glEnable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
}

TEST(GlRotation, AxisRotationIsRightHanded) {
    const double third = 1 / std::sqrt(3.0);
    const struct {
        const char* name;
        Point3D axis;
        double angle;
        Point3D in, out;
    } cases[] = {
        {"QuarterTurnAboutZ", {0, 0, 1}, kPi / 2, {1, 0, 0}, {0, 1, 0}},
        {"QuarterTurnAboutX", {1, 0, 0}, kPi / 2, {0, 1, 0}, {0, 0, 1}},
        {"ThirdTurnAboutTheDiagonalCyclesTheAxes", {third, third, third}, 2 * kPi / 3, {1, 0, 0}, {0, 1, 0}},
        {"PointOnTheAxisStays",
         {0, third * std::sqrt(1.5), third * std::sqrt(1.5)},
         1.0,
         {0, 2, 2},
         {0, 2, 2}},
    };
    GlRenderer renderer;
    for (const auto& c : cases) {
        renderer.SetAxisRotation(c.axis, c.angle);
        Point3D p = c.in;
        renderer.RotatePoint(p);
        EXPECT_NEAR(p.Distance(c.out), 0, 1e-12) << c.name;
    }
}

TEST(GlSweep, TubeSectionsAreTwistedAboutThePathAtTheirVertex) {
    // Path along x; the 4 x 2 rectangle is kept at the first vertex and turned a quarter about x
    // at the second, where it becomes 2 x 4.
    GlScene scene(100, 10);
    ASSERT_TRUE(scene.Ready());
    GlRenderer renderer;
    scene.Begin(View::Top);
    glDisable(GL_LIGHTING);
    const std::vector<Point3D> path = {{-4, 0, 0}, {4, 0, 0}};
    const std::vector<Point3D> section = {{0, -2, -1}, {0, 2, -1}, {0, 2, 1}, {0, -2, 1}};
    const auto vertices = Emitted(scene, [&] { renderer.DrawSweptTube(path, section, {0, kPi / 2}); });
    ASSERT_FALSE(vertices.empty());
    for (const WorldVertex& v : vertices) {
        const bool first = std::abs(v.p.x + 4) < 1e-3, second = std::abs(v.p.x - 4) < 1e-3;
        ASSERT_TRUE(first || second) << "vertex at x = " << v.p.x;
        const double ySpan = first ? 2 : 1, zSpan = first ? 1 : 2;
        EXPECT_NEAR(std::abs(v.p.y), ySpan, 1e-3);
        EXPECT_NEAR(std::abs(v.p.z), zSpan, 1e-3);
    }
}

TEST(GlCoil, WindsExactlyTheTurnsAskedFor) {
    // On a helix of n turns over height h the angle about the axis at height z is 2π n z / h. The
    // coil was once wound with steps of 2π/11 for 12 pieces a turn, 4/11 of a turn too many over 4.
    GlScene scene(100, 5);
    ASSERT_TRUE(scene.Ready());
    GlRenderer renderer;
    scene.Begin(View::Top);
    glDisable(GL_LIGHTING);
    const double h = 8, rc = 3, rw = 0.02;
    const int n = 4;
    const auto vertices = Emitted(scene, [&] { renderer.DrawCoil({0, 0, 0}, {0, 0, h}, rw, rc, n); });
    ASSERT_FALSE(vertices.empty());
    double top = -1;
    for (const WorldVertex& v : vertices) {
        top = std::max(top, v.p.z);
        if (std::hypot(v.p.x, v.p.y) < 1.5)
            continue;  // the leads near the axis
        const double expected = 2 * kPi * n * v.p.z / h;
        const double off = std::remainder(std::atan2(v.p.y, v.p.x) - expected, 2 * kPi);
        // Chords of 30 degrees and the wire's radius keep within 0.1 rad of the centre line.
        ASSERT_LT(std::abs(off), 0.1) << "at height " << v.p.z;
    }
    EXPECT_NEAR(top, h + rw, 0.01) << "the lead-out reaches the second end";
}

struct SymbolCase {
    const char* name;
    std::function<void(GlRenderer&)> draw;
    std::vector<std::pair<double, double>> callerSpans;  // x spans in the caller's material
    std::vector<std::pair<double, double>> colourSpans;  // x spans in the symbol's colour
};

void PrintTo(const SymbolCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr std::uint32_t kRed = 0x0000FF;
const Point3D kA(0, 0, 0), kB(10, 0, 0);

const SymbolCase kSymbols[] = {
    {"BodyBetweenItsLeads",
     [](GlRenderer& r) { r.DrawBodySymbol(kA, kB, 0.1, 0.5, kRed); },
     {{0, 4}, {6, 10}},
     {{4, 6}}},
    {"CoilBetweenItsLeads",
     [](GlRenderer& r) { r.DrawCoilSymbol(kA, kB, 0.1, 0.5, kRed); },
     {{0, 4}, {6, 10}},
     {{4 - 0.075, 6 + 0.075}}},
    {"ConeWithItsBar",
     [](GlRenderer& r) { r.DrawConeBarSymbol(kA, kB, 0.1, 0.5, kRed); },
     {{0, 4.5}, {5.6, 10}},
     {{4.5, 5.6}}},
    {"PlatePairWithAGap",
     [](GlRenderer& r) { r.DrawPlatePairSymbol(kA, kB, 0.1, 0.5, kRed); },
     {{0, 4.925}, {5.15, 10}},
     {{4.85, 4.925}, {5.075, 5.15}}},
    {"CappedBodyCapsOutsideTheSegment",
     [](GlRenderer& r) { r.DrawCappedBodySymbol(kA, kB, 0.5, kRed); },
     {},
     {{-0.5, 0}, {10, 10.5}}},
};

class GlSymbols : public ::testing::TestWithParam<SymbolCase> {};

TEST_P(GlSymbols, PartsInTheirMaterialsAndTheCallersColourRestored) {
    GlScene scene(100, 12);
    ASSERT_TRUE(scene.Ready());
    GlRenderer renderer;
    scene.Begin(View::Top);
    AmbientOnly();
    renderer.Materials().SetMaterial(0xFFFFFF);
    const auto vertices = Emitted(scene, [&] { GetParam().draw(renderer); });
    EXPECT_EQ(renderer.Materials().CachedColor(), 0xFFFFFF) << "the caller's colour is cached again";

    // Ambient colours: white 255/512 grey, red (255/512, 0, 0); anything else is another part.
    auto inside = [](double x, const std::vector<std::pair<double, double>>& spans) {
        return std::any_of(spans.begin(), spans.end(),
                           [x](const auto& s) { return x >= s.first - 1e-3 && x <= s.second + 1e-3; });
    };
    std::vector<double> callerX, colourX;
    for (const WorldVertex& v : vertices) {
        const bool white =
            std::abs(v.color[1] - 255 / 512.0f) < 1e-3 && std::abs(v.color[0] - v.color[1]) < 1e-3;
        const bool red = std::abs(v.color[0] - 255 / 512.0f) < 1e-3 && v.color[1] < 1e-3;
        if (white) {
            EXPECT_TRUE(inside(v.p.x, GetParam().callerSpans)) << "caller's material at x = " << v.p.x;
            callerX.push_back(v.p.x);
        } else if (red) {
            EXPECT_TRUE(inside(v.p.x, GetParam().colourSpans)) << "symbol's colour at x = " << v.p.x;
            colourX.push_back(v.p.x);
        }
    }
    auto reaches = [](const std::vector<double>& xs, double x) {
        return std::any_of(xs.begin(), xs.end(), [x](double v) { return std::abs(v - x) < 1e-3; });
    };
    for (const auto& s : GetParam().callerSpans)
        EXPECT_TRUE(reaches(callerX, s.first) && reaches(callerX, s.second)) << s.first << " to " << s.second;
    for (const auto& s : GetParam().colourSpans)
        EXPECT_TRUE(reaches(colourX, s.first) && reaches(colourX, s.second)) << s.first << " to " << s.second;
}

INSTANTIATE_TEST_SUITE_P(Symbols, GlSymbols, ::testing::ValuesIn(kSymbols),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GlLatticeTower, FrameSpansItsBaseWaistTipsAndArms) {
    // Base 10 x 10 at z = 0, tips at y = ±10 and z = 35, arm ends at y = ±15 and z = 25; bars of
    // radius 0.25 in 8 slices.
    GlScene scene(100, 40);
    ASSERT_TRUE(scene.Ready());
    GlRenderer renderer;
    scene.Begin(View::Top);
    AmbientOnly();
    const auto vertices = Emitted(scene, [&] { renderer.DrawLatticeTower({-5, 0, 0}, {5, 0, 0}, kRed); });
    Point3D low(1e9, 1e9, 1e9), high(-1e9, -1e9, -1e9);
    for (const WorldVertex& v : vertices) {
        if (v.color[1] > 1e-3)
            continue;  // grey insulators and foundations
        low.SetMin(low, v.p);
        high.SetMax(high, v.p);
    }
    const double r = 0.25;
    EXPECT_NEAR(low.x, -5, r + 1e-3);
    EXPECT_NEAR(high.x, 5, r + 1e-3);
    EXPECT_NEAR(low.y, -15, r + 1e-3);
    EXPECT_NEAR(high.y, 15, r + 1e-3);
    EXPECT_NEAR(low.z, 0, r + 1e-3);
    EXPECT_NEAR(high.z, 35, r + 1e-3);
}

TEST(GlColorLegend, SegmentsRiseFromBlueOverGreenToRed) {
    // Five segments of 0.5 m from z = 0 (side view: screen up is z), coloured by the ramp at
    // fractions 0, 1/4, 1/2, 3/4, 1 at half intensity.
    GlScene scene(100, 4);
    ASSERT_TRUE(scene.Ready());
    GlRenderer renderer;
    scene.Begin(View::Side);
    AmbientOnly();
    const auto polygons = scene.Feedback([&] { renderer.DrawColorLegend({0, 0, 0}, 2, 0.1, 0, 100, 5); });
    const float expected[5][3] = {
        {0, 0, 0.5f}, {0, 0.25f, 0.25f}, {0, 0.5f, 0}, {0.25f, 0.25f, 0}, {0.5f, 0, 0}};
    int seen[5] = {};
    for (const auto& polygon : polygons) {
        double z = 0;
        for (double y : polygon.y)
            z += scene.FromWindow(y) / static_cast<double>(polygon.y.size());
        ASSERT_GT(z, 0) << "the bar stands on its origin";
        ASSERT_LT(z, 2.5) << "five segments of 0.5 m";
        const int segment = static_cast<int>(z / 0.5);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(polygon.color[c], expected[segment][c], 1e-3) << "segment " << segment;
        ++seen[segment];
    }
    for (int s = 0; s < 5; ++s)
        EXPECT_GT(seen[s], 0) << "segment " << s;
}

}  // namespace
