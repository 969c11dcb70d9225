// The conductors in the 3-D view, drawn off screen on OSMesa and seen from above: every pixel
// well inside the conductors' outline is lit and every pixel well outside is dark.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "elements/grd_ge01.h"
#include "elements/grd_ge02.h"
#include "elements/grd_ge05.h"
#include "elements/grd_ge11.h"
#include "elements/grd_ge12.h"
#include "elements/grd_ge22.h"
#include "elements/grd_ge23.h"
#include "elements/grd_ge25.h"
#include "elements/grd_ge29.h"
#include "elements/grd_ge30.h"
#include "elements/grd_ge38.h"
#include "elements/grd_ge39.h"
#include "geometry/segmentgeometry.h"
#include "render/gldrawcontext.h"
#include "render/glmaterials.h"
#include "render/glrenderer.h"
#include "tests/elements/conductorfixture.h"
#include "tests/render/glscene.h"

namespace {

using elementtest::ConductorTest;

// Renders conductors of several types into a small off-screen image and compares its pixels with a
// formula for the outline seen from above. Each table entry pairs a builder for the element with a
// least radius and a signed distance function; the one parameterized test draws the element and
// counts pixels lit too far outside or dark too far inside. Builders fill vParameters in feet and
// call ParametersToGeometry, or set the geometry directly in metres, while the outlines are in
// metres throughout.
constexpr int kSize = 120;
constexpr double kHalf = 6.0;  // 10 pixels per metre
constexpr double kFoot = 0.3048;

/// Distance from (x, y) to the nearest of the segments in plan.
double ToSegments(double x, double y, const std::vector<std::pair<Point3D, Point3D>>& segments) {
    // Infinity as the start makes an empty list put every point outside.
    double best = std::numeric_limits<double>::infinity();
    for (const auto& [a, b] : segments)
        best = std::min(best, PointSegmentDistance2D(x, y, a.x, a.y, b.x, b.y));
    return best;
}

struct Scene3DCase {
    const char* name;
    std::function<std::unique_ptr<Electrode>(ConductorTest&)> make;
    // Becomes GlDrawContext::dMinRadius. In the Draw3D cases the outline is built on the same
    // number, so both have to change together; the ring, for one, uses 0.3 in both places.
    double minimumRadius;
    /// Signed distance of a plan point from the drawn outline, negative inside (metres).
    std::function<double(double, double)> distance;
    bool surface = false;
    /// Red level of a drawn pixel: lit materials show their ambient part, translucent ones less.
    double threshold = 0.04;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const Scene3DCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface and not TestWithParam, because ConductorTest already derives from
// ::testing::Test and a second Test base would be ambiguous.
class Conductors3D : public ConductorTest, public ::testing::WithParamInterface<Scene3DCase> {};

TEST_P(Conductors3D, DrawnWhereTheConductorsLie) {
    const Scene3DCase& k = GetParam();
    // Locals are destroyed in reverse order, so the element and the renderer go while the scene
    // still exists; keep the scene declared first.
    gl_test::GlScene scene(kSize, kHalf);
    ASSERT_TRUE(scene.Ready());
    GlRenderer renderer;
    GlDrawContext context;
    context.pRenderer = &renderer;
    context.dMinRadius = k.minimumRadius;
    std::unique_ptr<Electrode> element = k.make(*this);
    scene.Begin(gl_test::View::Top);
    // The check reads the red channel only, so anything drawn unlit gets a colour with full red.
    SetGlUnlitColor(0xFFFFFF);
    if (k.surface)
        element->Draw3DSurface(context);
    else
        element->Draw3D(context);
    const platform::Image image = scene.Pixels();
    // Pixels within this band of the outline are not judged. At 10 pixels per metre it is 0.08 +
    // 0.1 = 0.18 m, so a conductor of radius 0.3 must be lit up to 0.12 m from its axis and dark
    // beyond 0.48 m.
    const double margin = 0.08 + 1.0 / scene.PixelsPerMetre();
    // Where open cylinders meet at an angle (the ring's chords) hairline seams may leave a pixel
    // dark; nothing may be drawn outside.
    int outside = 0;
    int inside = 0;
    int dark = 0;
    for (int py = 0; py < kSize; ++py) {
        for (int px = 0; px < kSize; ++px) {
            const double d = k.distance(scene.WorldX(px), scene.WorldY(py));
            const bool on = gl_test::Red(image.Pixel(px, py)) > k.threshold;
            outside += d > margin && on;
            inside += d < -margin;
            dark += d < -margin && !on;
        }
    }
    EXPECT_EQ(outside, 0);
    // Without a pixel well inside, the dark check below would compare 0 with 0 and pass having
    // shown nothing.
    ASSERT_GT(inside, 0);
    // Two percent may be dark, rounded down: 2000 pixels inside allow 40, and fewer than 50 allow
    // none.
    EXPECT_LE(dark, inside / 50) << dark << " of " << inside << " pixels inside are dark";
}

const Scene3DCase kScenes[] = {
    {"HorizontalConductorWithItsEndSpheres",
     [](ConductorTest& t) -> std::unique_ptr<Electrode> {
         // Make is a protected member of the fixture, out of reach of a free lambda, so each
         // builder constructs its element directly, with a null pointer.
         auto c = std::make_unique<GRD_GE02>(nullptr);
         // The outline below is a capsule: (4.3, 1) has the distance 0.3 - 0.5 = -0.2, past the
         // margin, so the end spheres must really be drawn.
         c->ptEnd1 = {-4, 1, 0};
         c->ptEnd2 = {4, 1, 0};
         (void)t;
         return c;
     },
     0.5, [](double x, double y) { return PointSegmentDistance2D(x, y, -4, 1, 4, 1) - 0.5; }},
    {"RingAsChords",
     [](ConductorTest&) -> std::unique_ptr<Electrode> {
         auto ring = std::make_unique<GRD_GE12>(nullptr);
         // 4 / kFoot is about 13.12 ft, which ParametersToGeometry turns back into a radius of 4
         // m.
         ring->vParameters = {4 / kFoot, 0, 0, 0};
         ring->ParametersToGeometry();
         return ring;
     },
     0.3, [](double x, double y) { return std::fabs(std::hypot(x, y) - 4) - 0.3; }},
    {"MatMeshLines",
     [](ConductorTest&) -> std::unique_ptr<Electrode> {
         auto mat = std::make_unique<GRD_GE01>(nullptr);
         mat->vParameters = {0, 0, 4 / kFoot, 4 / kFoot, 0, 2, 2, 0};
         mat->ParametersToGeometry();
         return mat;
     },
     0.3,
     [](double x, double y) {
         std::vector<std::pair<Point3D, Point3D>> lines;
         for (double v : {-4.0, 0.0, 4.0}) {
             lines.push_back({{v, -4, 0}, {v, 4, 0}});
             lines.push_back({{-4, v, 0}, {4, v, 0}});
         }
         return ToSegments(x, y, lines) - 0.3;
     }},
    {"PolylineSegmentsAndVertices",
     [](ConductorTest&) -> std::unique_ptr<Electrode> {
         auto line = std::make_unique<GRD_GE11>(nullptr);
         line->vParameters = {3, 0, -4 / kFoot, -3 / kFoot, 0, 3 / kFoot, 4 / kFoot, -3 / kFoot, 0, 1000, 1};
         line->ParametersToGeometry();
         return line;
     },
     0.3,
     [](double x, double y) {
         return ToSegments(x, y, {{{-4, -3, 0}, {0, 3, 0}}, {{0, 3, 0}, {4, -3, 0}}}) - 0.3;
     }},
    {"GemTrenchAsATranslucentBeam",
     [](ConductorTest&) -> std::unique_ptr<Electrode> {
         auto gem = std::make_unique<GRD_GE29>(nullptr);
         gem->ptEnd1 = {-4, 0, 0};
         gem->ptEnd2 = {4, 0, 0};
         gem->SetDiameterOrWidth(2.0);
         return gem;
     },
     0.0, [](double x, double y) { return std::max(std::fabs(x) - 4, std::fabs(y) - 1); }, true, 0.005},
    // Rods seen from above: hexagons, measured against their circumscribed circle (the margin
    // covers the corners).
    {"RodArrayAsHexPrisms",
     [](ConductorTest&) -> std::unique_ptr<Electrode> {
         auto rods = std::make_unique<GRD_GE05>(nullptr);
         rods->vParameters = {-4 / kFoot, 0, -2 / kFoot, 0, 0, 5, 10, 2 / kFoot};
         rods->ParametersToGeometry();
         return rods;
     },
     0.6,
     [](double x, double y) {
         double best = std::numeric_limits<double>::infinity();
         // Steps of 2 are exact in floating point, so the loop does reach the fifth rod at 4 m.
         for (double rx = -4; rx <= 4; rx += 2)
             best = std::min(best, std::hypot(x - rx, y));
         return best - 0.6;
     }},
    {"ChemicalRodHeadThreeTimesTheRod",
     [](ConductorTest&) -> std::unique_ptr<Electrode> {
         auto rod = std::make_unique<GRD_GE38>(nullptr);
         // The rod stands at x = 1 m; with a least radius of 0.5 the head, three times as wide,
         // reaches 1.5 m.
         rod->vParameters = {1 / kFoot, 0, 0, 20, 2, 1};
         rod->ParametersToGeometry();
         return rod;
     },
     0.5, [](double x, double y) { return std::hypot(x - 1, y) - 1.5; }},
    {"GemRodWellTranslucent",
     [](ConductorTest&) -> std::unique_ptr<Electrode> {
         auto gem = std::make_unique<GRD_GE30>(nullptr);
         gem->SetDiameterOrWidth(4.0);
         return gem;
     },
     0.0, [](double x, double y) { return std::hypot(x, y) - 2; }, true, 0.005},
    {"ShieldConductorChain",
     [](ConductorTest&) -> std::unique_ptr<Electrode> {
         auto shield = std::make_unique<GRD_GE22>(nullptr);
         shield->vParameters = {3, -4 / kFoot, -3 / kFoot, 0, 0, 3 / kFoot, 0, 4 / kFoot, -3 / kFoot, 0};
         shield->ParametersToGeometry();
         return shield;
     },
     0.3,
     [](double x, double y) {
         return ToSegments(x, y, {{{-4, -3, 0}, {0, 3, 0}}, {{0, 3, 0}, {4, -3, 0}}}) - 0.3;
     }},
    {"OverheadSaggedSpanWithInsulatorSheds",
     [](ConductorTest&) -> std::unique_ptr<Electrode> {
         auto line = std::make_unique<GRD_GE25>(nullptr);
         // Both ends have the same height and the sag runs along z, so from above the span is a
         // straight strip.
         line->vParameters = {2, -4 / kFoot, 0, 1 / kFoot, 4 / kFoot, 0, 1 / kFoot, 2, 1 / kFoot};
         line->ParametersToGeometry();
         return line;
     },
     // The ends carry no spheres: the outline ends square.
     0.3, [](double x, double y) { return std::max(std::fabs(x) - 4, std::fabs(y) - 0.3); }},
    {"BusPhases",
     [](ConductorTest&) -> std::unique_ptr<Electrode> {
         auto bus = std::make_unique<GRD_GE23>(nullptr);
         bus->vParameters = {-4 / kFoot, 0, 4 / kFoot, 0, 0, 3 / kFoot, 65, 66, 67};
         bus->ParametersToGeometry();
         return bus;
     },
     0.3,
     [](double x, double y) {
         // Three open cylinders: the outline ends square.
         double best = std::numeric_limits<double>::infinity();
         for (double phase : {-3.0, 0.0, 3.0})
             best = std::min(best, std::max(std::fabs(x) - 4, std::fabs(y - phase) - 0.3));
         return best;
     }},
    {"ChemicalRodHeadAndChain",
     [](ConductorTest&) -> std::unique_ptr<Electrode> {
         auto rod = std::make_unique<GRD_GE39>(nullptr);
         rod->vParameters = {2, 3, -4 / kFoot, 0, -1 / kFoot, 0, 0, -1 / kFoot, 0, 4 / kFoot, -1 / kFoot};
         rod->ParametersToGeometry();
         return rod;
     },
     0.3,
     [](double x, double y) {
         // The head: a cylinder of three radii over the first 0.2 m.
         const double head = std::max(std::fabs(x + 3.9) - 0.1, std::fabs(y) - 0.9);
         // The smaller of two signed distances describes the union of the shapes. The head is only
         // 0.1 m deep on either side of its middle, less than the margin, so it permits lit pixels
         // there but does not by itself require them.
         return std::min(head, ToSegments(x, y, {{{-4, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 4, 0}}}) - 0.3);
     }},
};

// The case name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Scenes, Conductors3D, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
