// Solids, materials and picking of the OpenGL renderer, drawn off screen on OSMesa.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>

#include "render/glmaterials.h"
#include "render/glrenderer.h"
#include "render/glsolids.h"
#include "tests/render/glscene.h"

namespace {

using gl_test::GlScene;
using gl_test::View;

constexpr int kSize = 120;
constexpr double kHalf = 6.0;  // 10 pixels per metre

struct SilhouetteCase {
    const char* name;
    View view;
    std::function<void(GlRenderer&, GLUtesselator*)> draw;
    /// Signed distance of a view-plane point from the outline, negative inside (metres).
    std::function<double(double, double)> distance;
};

double Rectangle(double x, double y, double x0, double x1, double y0, double y1) {
    return std::max(std::max(x0 - x, x - x1), std::max(y0 - y, y - y1));
}

/// Rectangle of length `length` along the unit direction (ux, uy) from (px, py), half width w.
double Band(double x, double y, double px, double py, double ux, double uy, double length, double w) {
    const double along = (x - px) * ux + (y - py) * uy, across = -(x - px) * uy + (y - py) * ux;
    return std::max(std::max(-along, along - length), std::abs(across) - w);
}

const std::vector<Point3D> kSquareSection = {{0, -1, -1}, {0, 1, -1}, {0, 1, 1}, {0, -1, 1}};

const SilhouetteCase kSilhouettes[] = {
    {"BoxCentredWithItsEdges", View::Top,
     [](GlRenderer& r, GLUtesselator*) {
         r.DrawBox({1, -2, 0}, 6, 4, 2);
     },
     [](double x, double y) { return Rectangle(x, y, -2, 4, -4, 0); }},
    {"BeamTurnedToItsPlanDirectionAndKeptLevel", View::Top,
     [](GlRenderer& r, GLUtesselator*) {
         r.DrawBeam({0, 0, 0}, {3, 4, 10}, 1, 1);
     },
     [](double x, double y) { return Band(x, y, 0, 0, 0.6, 0.8, 5, 0.5); }},
    {"BeamSeenFromTheSideStaysHorizontalAtTheMidHeight", View::Side,
     [](GlRenderer& r, GLUtesselator*) {
         r.DrawBeam({0, 0, 0}, {3, 4, 10}, 1, 1);
     },
     [](double x, double z) {
         return Rectangle(x, z, 1.5 - 1.9, 1.5 + 1.9, 4.5, 5.5);
     }},  // 2.5·0.6 + 0.5·0.8 = 1.9
    {"OpenCylinderAlongAPlanDirection", View::Top,
     [](GlRenderer& r, GLUtesselator*) {
         r.DrawCylinder({0, 0, 0}, {3, 4, 0}, 1);
     },
     [](double x, double y) { return Band(x, y, 0, 0, 0.6, 0.8, 5, 1); }},
    {"CylinderDownwardsTurnsOverAboutX", View::Side,
     [](GlRenderer& r, GLUtesselator*) {
         r.DrawCappedCylinder({0, 0, 0}, {0, 0, -2}, 0.5);
     },
     [](double x, double z) { return Rectangle(x, z, -0.5, 0.5, -2, 0); }},
    {"ConeNarrowsTowardsItsSecondEnd", View::Side,
     [](GlRenderer& r, GLUtesselator*) {
         r.DrawCappedCone({-4, 0, 0}, {4, 0, 0}, 2, 0.5);
     },
     [](double x, double z) { return std::max(std::abs(x) - 4, std::abs(z) - (2 - 1.5 * (x + 4) / 8)); }},
    {"VerticalPostBelowItsPointForNegativeHeight", View::Side,
     [](GlRenderer& r, GLUtesselator*) {
         r.DrawVerticalPost({1, 0, 0}, -2, 0.5);
     },
     [](double x, double z) { return Rectangle(x, z, 0.5, 1.5, -2, 0); }},
    {"HexPrismCornersAtThirtyDegrees", View::Top,
     [](GlRenderer&, GLUtesselator*) {
         DrawHexPrism({1, 1, 2}, {9, 9, -2}, 4);
     },
     [](double x, double y) {
         double d = -1e9;
         for (int k = 0; k < 6; ++k) {  // edge normals at 0, 60, ... degrees, inradius r·cos 30°
             const double a = k * std::numbers::pi / 3;
             d = std::max(d, (x - 1) * std::cos(a) + (y - 1) * std::sin(a) - 4 * 0.8660254);
         }
         return d;
     }},
    {"HorizontalHexBarHasCornersAboveAndBelowItsAxis", View::Side,
     [](GlRenderer&, GLUtesselator*) {
         DrawHexBar({-4, 0, 0}, {4, 0, 0}, 1);
     },
     [](double x, double z) { return Rectangle(x, z, -4, 4, -0.8660254, 0.8660254); }},
    {"PolygonPrismAlongXIsABoxOfItsSection", View::Side,
     [](GlRenderer&, GLUtesselator* t) {
         DrawPolygonPrism({-5, 0, 0}, {5, 0, 0}, kSquareSection, t);
     },
     [](double x, double z) { return Rectangle(x, z, -5, 5, -1, 1); }},
    {"PolygonPrismUpwardsShowsItsSectionInPlan", View::Top,
     [](GlRenderer&, GLUtesselator* t) {
         DrawPolygonPrism({0, 0, 0}, {0, 0, 10}, kSquareSection, t);
     },
     [](double x, double y) { return Rectangle(x, y, -1, 1, -1, 1); }},
    {"VerticalPrismExtrudedUpwards", View::Side,
     [](GlRenderer&, GLUtesselator* t) {
         DrawVerticalPrism({0, 0, -3}, 5, kSquareSection, t);
     },
     [](double x, double z) { return Rectangle(x, z, -1, 1, -3, 2); }},
    {"OrientedBoxTurnedByItsAxes", View::Top,
     [](GlRenderer&, GLUtesselator*) {
         DrawOrientedBox({0, 0, 0}, {0.6, 0.8, 0}, {-0.8, 0.6, 0}, {0, 0, 1}, 6, 2, 1);
     },
     [](double x, double y) { return Band(x, y, -1.8, -2.4, 0.6, 0.8, 6, 1); }},
    {"TubeIsHollow", View::Top,
     [](GlRenderer& r, GLUtesselator*) {
         r.DrawTube({0, 0, -1}, {0, 0, 2}, 1, 2);
     },
     [](double x, double y) { return std::max(std::hypot(x, y) - 2, 1 - std::hypot(x, y)); }},
    {"VerticalTubeIsHollow", View::Top,
     [](GlRenderer& r, GLUtesselator*) {
         r.DrawVerticalTube({1, 1, 0}, 3, 1, 2);
     },
     [](double x, double y) { return std::max(std::hypot(x - 1, y - 1) - 2, 1 - std::hypot(x - 1, y - 1)); }},
    {"SectorSweepsClockwiseFromPlusY", View::Top,
     [](GlRenderer& r, GLUtesselator*) {
         r.DrawSector({0, 0, 0}, 4, std::numbers::pi / 2, std::numbers::pi / 2);
     },
     [](double x, double y) { return std::max(std::max(-x, y), std::hypot(x, y) - 4); }},  // from +x to -y
    {"ArrowHeadTwiceItsRadiusLong", View::Side,
     [](GlRenderer& r, GLUtesselator*) {
         r.DrawArrow({-5, 0, 0}, {5, 0, 0}, 0.3, 1, 0x0000FF);
     },
     [](double x, double z) {
         return std::min(Rectangle(x, z, -5, 3, -0.3, 0.3), std::max(3 - x, std::abs(z) - (5 - x) / 2));
     }},
    {"ShedsStickOutOnlyOverTheirLength", View::Side,
     [](GlRenderer& r, GLUtesselator*) {
         r.DrawShedCylinder({-5, 0, 0}, {5, 0, 0}, 0.8);
     },
     [](double x, double z) {
         // 1.25·10/0.8 → 15 sheds of pitch 10/19, radius 1.2, each a quarter pitch long.
         const double pitch = 10.0 / 19, local = x + 5;
         double d = Rectangle(x, z, -5, 5, -0.8, 0.8);
         for (int k = 1; k <= 15; ++k)
             d = std::min(d, Rectangle(local, z, k * pitch, (k + 0.25) * pitch, -1.2, 1.2));
         return d;
     }},
};

void PrintTo(const SilhouetteCase& c, std::ostream* os) {
    *os << c.name;
}

class GlSilhouette : public ::testing::TestWithParam<SilhouetteCase> {};

TEST_P(GlSilhouette, CoversExactlyItsOutlineAndLeavesTheMatrixAlone) {
    GlScene scene(kSize, kHalf);
    ASSERT_TRUE(scene.Ready());
    GlRenderer renderer;
    GLUtesselator* tess = NewDrawTessellator(nullptr);
    scene.Begin(GetParam().view);
    GLdouble before[16], after[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, before);
    SetGlUnlitColor(0xFFFFFF);
    GetParam().draw(renderer, tess);
    glGetDoublev(GL_MODELVIEW_MATRIX, after);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    gluDeleteTess(tess);
    EXPECT_EQ(mode, GL_MODELVIEW);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(after[k], before[k]) << "model-view entry " << k << " after drawing";

    // Pixels whose centre lies more than the polygonal slicing error (0.08 m for 8 slices) plus a
    // pixel from the true outline must be lit inside and dark outside.
    const platform::Image image = scene.Pixels();
    const double margin = 0.08 + 1.0 / scene.PixelsPerMetre();
    int wrong = 0;
    for (int py = 0; py < kSize; ++py) {
        for (int px = 0; px < kSize; ++px) {
            const double d = GetParam().distance(scene.WorldX(px), scene.WorldY(py));
            const bool lit =
                gl_test::Red(image.Pixel(px, py)) > 0.04;  // lit materials show their ambient part
            if ((d < -margin && !lit) || (d > margin && lit))
                ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Solids, GlSilhouette, ::testing::ValuesIn(kSilhouettes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GlSolids, LitSphereFollowsLambertsCosineLaw) {
    GlScene scene(kSize, kHalf);
    ASSERT_TRUE(scene.Ready());
    GlRenderer renderer;
    scene.Begin(View::Top);
    const GLfloat none[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1}, fromAbove[4] = {0, 0, 1, 0};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glLightfv(GL_LIGHT0, GL_AMBIENT, none);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, none);
    glLightfv(GL_LIGHT0, GL_POSITION, fromAbove);
    glEnable(GL_LIGHT0);
    renderer.Materials().SetMaterial(0xFFFFFF);
    renderer.DrawSphere({0, 0, 0}, 5, 48);
    const platform::Image image = scene.Pixels();
    // Brightness n·l = sqrt(1 − ρ²/r²) under a light from +z; Gouraud shading of 48 slices keeps
    // within 0.03, the 8-bit read-back adds 1/255.
    for (int py = 0; py < kSize; py += 3) {
        for (int px = 0; px < kSize; px += 3) {
            const double x = scene.WorldX(px), y = scene.WorldY(py), rho2 = (x * x + y * y) / 25;
            if (rho2 > 0.8)
                continue;
            EXPECT_NEAR(gl_test::Red(image.Pixel(px, py)), std::sqrt(1 - rho2), 0.03)
                << "at " << x << ", " << y;
        }
    }
}

TEST(GlMaterials, CacheSkipsTheRepeatedColourAndTranslucencyClearsIt) {
    GlScene scene(8, 1);
    ASSERT_TRUE(scene.Ready());
    auto diffuseRed = [] {
        GLfloat c[4];
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, c);
        return c[0];
    };
    const GLfloat blue[4] = {0, 0, 1, 1};
    GlMaterialCache cache;
    EXPECT_EQ(cache.SetMaterial(0x0000FF), -1) << "returns the former cached colour";
    EXPECT_FLOAT_EQ(diffuseRed(), 1.0f);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, blue);
    EXPECT_EQ(cache.SetMaterial(0x0000FF), 0x0000FF);
    EXPECT_FLOAT_EQ(diffuseRed(), 0.0f) << "the cached colour issued no call";

    cache.SetTranslucentMaterial(0x0000FF, 0.99);
    EXPECT_EQ(cache.CachedColor(), -1);
    EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "0.99 is translucent";
    cache.SetTranslucentMaterial(0x0000FF, 0.991);
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "above 0.99 counts as opaque";
    EXPECT_EQ(cache.CachedColor(), 0x0000FF);

    // A symbol that found no cached colour restores -1 at its end: white, and -1 cached.
    cache.SetMaterial(0x123456);
    EXPECT_EQ(cache.SetMaterial(-1), 0x123456);
    EXPECT_FLOAT_EQ(diffuseRed(), 1.0f);
    EXPECT_EQ(cache.CachedColor(), -1);
}

TEST(GlMaterials, TwoContextsAlternatingColoursEachDrawTheirOwn) {
    // Each GL context keeps its own material. With one cache for the whole program, the second
    // context's renderer took the first context's colour as "already set" and drew in the
    // colour its context had before; each renderer now caches its own context's colour.
    GlScene first(16, 4);
    GlScene second(16, 4);
    ASSERT_TRUE(first.Ready() && second.Ready());
    GlRenderer firstRenderer;
    GlRenderer secondRenderer;
    const auto drawCylinder = [](GlScene& scene, GlRenderer& renderer, std::uint32_t colour) {
        ASSERT_TRUE(scene.Context().MakeCurrent());
        scene.Begin(View::Side);
        const GLfloat white[4] = {1, 1, 1, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, white);  // the ambient part shows half the colour
        glDisable(GL_LIGHT0);
        renderer.DrawColoredCylinder({-3, 0, 0}, {3, 0, 0}, 2, colour);
    };
    struct Step {
        const char* name;
        GlScene* scene;
        GlRenderer* renderer;
        std::uint32_t colour;
    };
    constexpr std::uint32_t kRedRef = 0x0000FF;
    constexpr std::uint32_t kBlueRef = 0xFF0000;
    const Step steps[] = {
        {"first context red", &first, &firstRenderer, kRedRef},
        {"second context blue", &second, &secondRenderer, kBlueRef},
        {"first context blue", &first, &firstRenderer, kBlueRef},
        {"second context red", &second, &secondRenderer, kRedRef},
        {"first context red again", &first, &firstRenderer, kRedRef},
    };
    for (const Step& step : steps) {
        drawCylinder(*step.scene, *step.renderer, step.colour);
        const platform::Image image = step.scene->Pixels();
        const auto centre = image.Pixel(8, 8);
        const bool red = step.colour == kRedRef;
        // Ambient 255/512 of the lit channel, nothing of the other (8-bit read-back).
        EXPECT_NEAR(gl_test::Red(centre), red ? 0.5 : 0.0, 0.01) << step.name;
        EXPECT_NEAR(gl_test::Blue(centre), red ? 0.0 : 0.5, 0.01) << step.name;
    }
}

struct PickCase {
    const char* name;
    double x, y;
    std::vector<GLuint> names;  // hit names, nearest first
};

const PickCase kPicks[] = {
    {"CappedCylinder", -3, 3, {1}},
    {"SecondObjectOfTheSameName", 2.5, 3, {2}},
    {"SphereInFrontOfTheBox", 3.5, -3, {2, 3}},
    {"BoxBehindTheSphere", 4.6, -3, {3}},
    {"Nothing", -3, -3, {}},
};

TEST(GlPicking, SelectionNamesTheSolidsUnderThePointNearestFirst) {
    GlScene scene(kSize, kHalf);
    ASSERT_TRUE(scene.Ready());
    GlRenderer renderer;
    GLint viewport[4] = {0, 0, kSize, kSize};
    for (const PickCase& pick : kPicks) {
        SCOPED_TRACE(pick.name);
        GLuint buffer[256];
        glSelectBuffer(256, buffer);
        glRenderMode(GL_SELECT);
        glInitNames();
        glPushName(0);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const double px = (pick.x + kHalf) * kSize / (2 * kHalf), py = (pick.y + kHalf) * kSize / (2 * kHalf);
        gluPickMatrix(px, py, 3, 3, viewport);
        glOrtho(-kHalf, kHalf, -kHalf, kHalf, -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glLoadName(1);
        renderer.DrawCappedCylinder({-3, 3, -1}, {-3, 3, 1}, 1);
        glLoadName(2);
        renderer.DrawSphere({3, -3, 0}, 1, 16);
        renderer.DrawSphere({3, 3, 0}, 1, 16);
        glLoadName(3);
        renderer.DrawBox({4, -3, -5}, 2, 2, 2);
        const GLint hits = glRenderMode(GL_RENDER);
        ASSERT_GE(hits, 0);
        struct Hit {
            GLuint zmin, name;
        };
        std::vector<Hit> found;
        for (GLint h = 0, i = 0; h < hits; ++h) {
            const GLuint count = buffer[i];
            found.push_back({buffer[i + 1], buffer[i + 3 + count - 1]});
            i += 3 + static_cast<GLint>(count);
        }
        std::sort(found.begin(), found.end(), [](const Hit& a, const Hit& b) { return a.zmin < b.zmin; });
        std::vector<GLuint> names;
        for (const Hit& hit : found)
            names.push_back(hit.name);
        EXPECT_EQ(names, pick.names);
    }
}

}  // namespace
