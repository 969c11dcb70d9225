// The plot frames' maps in the 3-D view, drawn off screen on OSMesa and seen from above: heights of
// the magnitudes or of the real parts at a phase, the order of the strips for the view's spin,
// the colour bands, points outside a polygonal frame, the node normals against the analytic ones,
// and the planes of the permissible voltage.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "elements/grd_ge14.h"
#include "elements/grd_ge24.h"
#include "render/gldrawcontext.h"
#include "render/glmaterials.h"
#include "render/glrenderer.h"
#include "render/scene3d.h"
#include "tests/elements/elementfixture.h"
#include "tests/render/glscene.h"
#include "tests/solver/standinsolution.h"

namespace elementtest {
namespace {

using gl_test::GlScene;
using gl_test::View;
using Phasor = std::complex<double>;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr int kSize = 160;
constexpr double kHalf = 8.0;  // 10 pixels a metre
/// The frames lie over the plan box [-5, 5] x [-4, 4].
constexpr double kX0 = -5, kY0 = -4, kWidth = 10, kHeight = 8;

/// A map of nx x ny points over the box with the phasor f(x, y) at each; column `masked` (when
/// given) lies outside the polygon.
VoltageGrid Map(int quantity, int nx, int ny, const std::function<Phasor(double, double)>& f,
                int masked = -1) {
    // Points are appended column by column with y running fastest, so point (i, j) lands at index
    // i * ny + j in both vectors.
    VoltageGrid grid;
    grid.quantity = quantity;
    grid.nx = nx;
    grid.ny = ny;
    grid.xmin = kX0;
    grid.ymin = kY0;
    // nx points span nx - 1 steps, so nx and ny must be at least 2. With 11 x 9 points both steps
    // are 1 m, with 6 x 5 points both are 2 m.
    grid.dx = kWidth / (nx - 1);
    grid.dy = kHeight / (ny - 1);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            const Phasor v = i == masked ? Phasor() : f(grid.XAt(i), grid.YAt(j));
            grid.phasor.push_back(v);
            // Infinity is what sets a masked point apart. Its phasor is plain zero, which a point
            // inside could also have.
            grid.magnitude.push_back(i == masked ? kInfinity : std::abs(v));
            // Masked points stay out of the range, as one infinite magnitude would make vmax
            // infinite and flatten every height scaled by it.
            if (i != masked) {
                grid.vmin = std::min(grid.vmin, std::abs(v));
                grid.vmax = std::max(grid.vmax, std::abs(v));
            }
        }
    return grid;
}

/// Publishes `grid` as a map of the solution the frame's test host holds: a current map.
void Publish(PlotFrame& frame, VoltageGrid grid) {
    // The static_cast holds only for frames built on the fixture's m_host. The frame is first
    // cross-cast from PlotFrame to Electrode, which throws std::bad_cast for a frame that is not
    // an electrode.
    auto& host = static_cast<TestHost&>(*dynamic_cast<Electrode&>(frame).pDocument);
    // The solution is made once and then reused, so maps published later in the same test belong
    // to the same solution.
    if (!host.solution)
        host.solution = solvertest::StandInSolution();
    frame.GridSlot()->Publish(solvertest::OfSolution(std::move(grid), *host.solution));
}

/// A world point of a feedback vertex of the top view.
struct WorldPoint {
    double x, y, z;
};

// Draws frames into a small off-screen scene and reads the polygons or lines back through GL
// feedback, as world coordinates. The drawing context is a member: what one case of a loop sets in
// it stays set for the next case, while each test starts with a fresh fixture.
class PlotFrame3DTest : public ElementTest {
protected:
    void SetUp() override {
        ElementTest::SetUp();
        // A fatal failure here keeps the test body from running, so no test draws without a
        // working scene.
        ASSERT_TRUE(m_scene.Ready());
        m_context.pRenderer = &m_renderer;
        m_context.pTess = m_tess;
        // The extent times the plot scale is the height given to the top of the value range: 10 x
        // 0.5 = 5 m. The tests work out their metres per volt from these two numbers.
        m_context.dFrameExtent = 10.0;
        m_context.dPlotScale = 0.5;
        m_context.dOpacity = 1.0;
    }
    void TearDown() override { DeleteViewTessellator(m_tess); }

    // The angle is in degrees and is set as a stored parameter, so it takes effect only through
    // the ParametersToGeometry call that follows.
    std::unique_ptr<GRD_GE14> Rectangle(double angle = 0.0) {
        auto frame = std::make_unique<GRD_GE14>(&m_host);
        frame->SetCorners(Point3D(kX0, kY0, 0), Point3D(kX0 + kWidth, kY0 + kHeight, 0));
        frame->vParameters[GRD_GE14::Param::kAngle] = angle;
        frame->ParametersToGeometry();
        return frame;
    }
    // The outline is set on the vertices, written to the parameters and read back, so the frame
    // drawn is one that has passed through its stored form.
    std::unique_ptr<GRD_GE24> Polygon(std::vector<Point3D> outline) {
        auto frame = std::make_unique<GRD_GE24>(&m_host);
        frame->vVertices = std::move(outline);
        frame->GeometryToParameters();
        frame->ParametersToGeometry();
        return frame;
    }
    // The same 80 square metre plan as Rectangle(), so both frame classes can be held to the same
    // expected areas.
    static std::vector<Point3D> Box() { return {{-5, -4, 0}, {5, -4, 0}, {5, 4, 0}, {-5, 4, 0}}; }

    WorldPoint At(const gl_test::FeedbackPolygon& p, std::size_t k) const {
        return {m_scene.FromWindow(p.x[k]), m_scene.FromWindow(p.y[k]), GlScene::FromDepth(p.z[k])};
    }
    // Gives the area in plan: seen from above, a sloping polygon covers the same pixels as its
    // flat outline. At 10 pixels a metre, 100 square pixels make 1 square metre. The absolute
    // value drops the winding direction.
    double Area(const gl_test::FeedbackPolygon& p) const {
        return std::abs(p.Area()) / (m_scene.PixelsPerMetre() * m_scene.PixelsPerMetre());
    }
    /// The frame's drawing in the current pass, unlit.
    std::vector<gl_test::FeedbackPolygon> Drawn(Electrode& frame) {
        m_scene.Begin(View::Top);
        SetGlUnlitColor(0xFFFFFF);
        return m_scene.Feedback([&] { frame.Draw3D(m_context); });
    }

    GlScene m_scene{kSize, kHalf};
    GlRenderer m_renderer;
    GLUtesselator* m_tess = NewViewTessellator();
    GlDrawContext m_context;
};

// Each drawn vertex is checked against the phasor function at the vertex's own plan position, so
// no node index is needed. This relies on the vertices lying on grid points, because a magnitude
// is not linear between them.
TEST_F(PlotFrame3DTest, HeightsFollowMagnitudesOrRealPartsAtThePhaseOnTheSharedScale) {
    struct Case {
        const char* name;
        int quantity;
        int timeDomain;
        double phase;
        std::function<double(Phasor)> shown;
    };
    // The real part at phase p is Re(v e^(jp)), which a quarter turn on is -Im(v): at y = 4 the
    // value is -4 V. The last case shows that step voltages have no sign even in the time domain.
    const Case cases[] = {
        {"magnitudes", kTouchVoltage, 0, 0.0, [](Phasor v) { return std::abs(v); }},
        {"real parts at phase 0", kTouchVoltage, 1, 0.0, [](Phasor v) { return v.real(); }},
        {"real parts a quarter turn on", kTouchVoltage, 1, std::numbers::pi / 2,
         [](Phasor v) { return -v.imag(); }},
        {"magnitudes again", kTouchVoltage, 0, 0.0, [](Phasor v) { return std::abs(v); }},
        {"step voltages by their size", kStepVoltage, 1, 0.0, [](Phasor v) { return std::fabs(v.real()); }},
    };
    const auto f = [](double x, double y) { return Phasor(2 * x, y); };
    auto frame = Rectangle();
    // A map is published only when the quantity changes, so the first four cases switch mode and
    // phase on one and the same map.
    int published = -1;
    // One frame for every case: the values shown follow each change of mode, phase and map.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.quantity != published) {
            Publish(*frame, Map(c.quantity, 6, 5, f));
            published = c.quantity;
        }
        // The largest magnitude of the map itself is |10 + 4j|, about 10.8 V. Scaling by that
        // instead of by 20 V would nearly double the heights and fail the check below.
        frame->GridSlot()->SetShownRange(0.0, 20.0);  // the range of all frames, larger than its own
        m_context.iTimeDomain = c.timeDomain;
        m_context.dOffset = c.phase;
        // Metres per volt: 10 x 0.5 / 20 = 0.25.
        const double hs = 10.0 * 0.5 / 20.0;
        const auto polygons = Drawn(*frame);
        ASSERT_FALSE(polygons.empty());
        double lowest = kInfinity;
        for (const auto& p : polygons)
            for (std::size_t k = 0; k < p.x.size(); ++k) {
                const WorldPoint w = At(p, k);
                ASSERT_NEAR(w.z, hs * c.shown(f(w.x, w.y)), 2e-3) << "at " << w.x << ", " << w.y;
                lowest = std::min(lowest, w.z);
            }
        // Only the second case passes this condition. Its lowest real part is -10 V at x = -5,
        // which is drawn at -2.5 m.
        if (c.timeDomain && c.quantity == kTouchVoltage && c.phase == 0.0) {
            EXPECT_NEAR(lowest, -hs * 10, 2e-3) << "negative real parts go below the plane z = 0";
        }
    }
}

// The order of the feedback polygons is the order of drawing. The spin decides both which axis the
// strips are cut along and from which end they start.
TEST_F(PlotFrame3DTest, StripsRunFromTheFrontOfTheViewToItsBack) {
    struct Case {
        double spin;
        bool alongX;  // strips between grid points i and i + 1
        bool reverse;
    };
    const Case cases[] = {{100, true, false}, {-100, true, true}, {10, false, false}, {170, false, true}};
    auto frame = Rectangle();
    // The values run from 13 to 27 V and differ along both axes, so the surface slopes whichever
    // way the strips run.
    Publish(*frame, Map(kEarthVoltage, 6, 5, [](double x, double y) { return Phasor(20 + x + 0.5 * y); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "spin " << c.spin);
        m_context.dSpinAngle = c.spin;
        const auto polygons = Drawn(*frame);
        ASSERT_FALSE(polygons.empty());
        std::vector<int> strips;
        for (const auto& p : polygons) {
            // The mean of the vertices lies strictly inside the strip, so the truncation below
            // cannot land on a border. Strips are 2 m wide either way: an x centre of 0 is 5 m
            // from the edge, 5 / 2 = 2.5, strip 2.
            double centre = 0;
            for (std::size_t k = 0; k < p.x.size(); ++k)
                centre += (c.alongX ? At(p, k).x - kX0 : At(p, k).y - kY0) / static_cast<double>(p.x.size());
            const int strip = static_cast<int>(centre / (c.alongX ? kWidth / 5 : kHeight / 4));
            // Only changes of strip are recorded. A strip that is left and drawn again later
            // appears twice and breaks the comparison.
            if (strips.empty() || strips.back() != strip)
                strips.push_back(strip);
        }
        std::vector<int> expected = c.alongX ? std::vector<int>{0, 1, 2, 3, 4} : std::vector<int>{0, 1, 2, 3};
        if (c.reverse)
            std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(strips, expected);
    }
}

// The voltage depends on x alone, so each band is a stretch of x times the 8 m depth. 100 V lies
// at x = -3 and 300 V at x = 1, giving widths of 2, 4 and 4 m. The polygon's own 200 and 400 V lie
// at x = -1 and 3, giving 4, 4 and 2 m.
TEST_F(PlotFrame3DTest, ThreeBandsSplitTheSurfaceAtTheirVoltages) {
    struct Case {
        const char* name;
        double model[2];
        bool polygonal;  // with its own range of 200 to 400 V
        double area[3];  // square metres of bands 1, 2 and 3
    };
    // 0 V at x = -5 rising to 500 V at x = 5.
    const Case cases[] = {
        {"model's voltages", {100, 300}, false, {16, 32, 32}},
        {"voltages in the wrong order leave band 2 empty", {300, 100}, false, {16, 0, 64}},
        {"the polygonal frame's own range", {100, 300}, true, {32, 32, 16}},
    };
    // Red sits in the lowest byte, so 0x0000FF is red. The comparison below unpacks the bytes in
    // that order.
    const std::uint32_t colours[3] = {0x0000FF, 0x00FF00, 0xFF0000};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Electrode> frame;
        if (c.polygonal) {
            auto polygonal = Polygon(Box());
            polygonal->iOwnRange = 1;
            polygonal->dRangeLow = 200;
            polygonal->dRangeHigh = 400;
            frame = std::move(polygonal);
        } else {
            frame = Rectangle();
        }
        Publish(dynamic_cast<PlotFrame&>(*frame),
                Map(kTouchVoltage, 11, 9, [](double x, double) { return Phasor(50 * (x + 5)); }));
        m_context.iSurfaceBands = 1;
        std::copy(colours, colours + 3, m_context.surfaceColors);
        m_context.dSurfaceVoltages[0] = c.model[0];
        m_context.dSurfaceVoltages[1] = c.model[1];

        // Lit by the ambient light only, a polygon shows its band's colour as it is.
        m_scene.Begin(View::Top);
        // Drawn() is not used here because it sets one unlit colour, and this test tells the bands
        // apart by their colours.
        GlScene::AmbientLightOnly();
        const auto polygons = m_scene.Feedback([&] { frame->Draw3D(m_context); });
        double area[3] = {0, 0, 0};
        for (const auto& p : polygons) {
            int band = -1;
            for (int k = 0; k < 3; ++k)
                if (std::abs(p.color[0] - ((colours[k] & 0xFF) / 256.0)) < 0.01 &&
                    std::abs(p.color[1] - (((colours[k] >> 8) & 0xFF) / 256.0)) < 0.01 &&
                    std::abs(p.color[2] - (((colours[k] >> 16) & 0xFF) / 256.0)) < 0.01)
                    band = k;
            // This has to stop the test before the next line, since a band of -1 would index
            // outside the array.
            ASSERT_GE(band, 0) << "a polygon in no band's colour";
            area[band] += Area(p);
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(area[k], c.area[k], 1e-2) << "band " << k + 1;
    }
}

// The masked column leaves a gap from x = -1 to x = 1. Spins of 0 and 100 cut the strips along y
// and along x, so the gap is met both across the strips and as whole strips.
TEST_F(PlotFrame3DTest, AColumnOutsideThePolygonIsLeftOpenInEveryMode) {
    struct Case {
        const char* name;
        int banded;
        int wireFrame;
        double spin;
    };
    const Case cases[] = {
        {"strips along y", 0, 0, 0},  {"strips along x", 0, 0, 100}, {"bands along y", 1, 0, 0},
        {"bands along x", 1, 0, 100}, {"wire frame", 0, 1, 0},
    };
    auto frame = Polygon(Box());
    // Column 5 of 11 is the line x = 0: the cells either side of it have no quad.
    Publish(*frame, Map(
                        kEarthVoltage, 11, 9, [](double x, double y) { return Phasor(100 + 5 * x + y); }, 5));
    // The map runs from 71 to 129 V, so both band limits fall within it and all three bands occur.
    m_context.dSurfaceVoltages[0] = 90;
    m_context.dSurfaceVoltages[1] = 110;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_context.iSurfaceBands = c.banded;
        m_context.iWireFrame = c.wireFrame;
        m_context.dSpinAngle = c.spin;
        m_scene.Begin(View::Top);
        SetGlUnlitColor(0xFFFFFF);
        frame->Draw3D(m_context);
        const platform::Image image = m_scene.Pixels();
        // The regions counted stop 0.1 m, one pixel, short of every edge, so that rounding at an
        // outline cannot change the counts.
        int gapLit = 0, lit = 0;
        for (int py = 0; py < kSize; ++py)
            for (int px = 0; px < kSize; ++px) {
                const double x = m_scene.WorldX(px), y = m_scene.WorldY(py);
                // The top byte is masked off, so only the colour decides whether a pixel is lit.
                const bool on = (image.pixels[static_cast<std::size_t>(py * kSize + px)] & 0xFFFFFF) != 0;
                if (std::abs(x) < 0.9 && std::abs(y) < 3.9)
                    gapLit += on;
                else if (std::abs(x) > 1.1 && std::abs(x) < 4.9 && std::abs(y) < 3.9)
                    lit += on;
            }
        EXPECT_EQ(gapLit, 0) << "pixels drawn between the points either side of the column";
        EXPECT_GT(lit, 0);
        // Each side is 3.8 m by 7.8 m after the margins, 38 x 78 pixels. A wire frame covers only
        // its lines, so for it some lit pixels are enough.
        if (!c.wireFrame) {
            EXPECT_EQ(lit, 2 * 38 * 78) << "the rest is covered";
        }
    }
}

// Each normal comes back as a line from its node to its tip. The node is turned back into the
// frame's coordinates to find the expected gradient, and the expected normal is turned forward
// again to be compared in world coordinates.
TEST_F(PlotFrame3DTest, NormalsAreThoseOfTheSurfaceTurnedWithTheFrame) {
    struct Case {
        const char* name;
        double angle;  // degrees
        std::function<double(double, double)> v;
        std::function<Point3D(double, double)> gradient;
        bool edges;  // the differences are exact on the outline too
    };
    const Case cases[] = {
        {"tilted plane of a turned frame", 30, [](double x, double y) { return 20 + 2 * x + y; },
         [](double, double) { return Point3D(2, 1, 0); }, true},
        {"paraboloid", 0, [](double x, double y) { return 10 + 0.3 * (x * x + y * y); },
         [](double x, double y) { return Point3D(0.6 * x, 0.6 * y, 0); }, false},
    };
    m_context.dPlotScale = 4.0;  // long normals, read back precisely
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = Rectangle(c.angle);
        VoltageGrid grid = Map(kEarthVoltage, 11, 9, [&](double x, double y) { return Phasor(c.v(x, y)); });
        // Both are worked out before the grid is moved away below. The length comes to 0.05 x 10 x
        // 4 = 2 m whatever vmax is.
        const double hs = 10.0 * 4.0 / grid.vmax, length = 0.05 * grid.vmax * hs;
        Publish(*frame, std::move(grid));
        m_scene.Begin(View::Top);
        const auto lines = m_scene.FeedbackLines([&] { frame->DrawSurfaceNormals(m_context); });
        // One line for each of the 11 x 9 nodes.
        ASSERT_EQ(lines.size(), 99u);
        const double turn = c.angle * std::numbers::pi / 180, cs = std::cos(turn), sn = std::sin(turn);
        int checked = 0;
        for (const auto& line : lines) {
            const Point3D a(m_scene.FromWindow(line.x[0]), m_scene.FromWindow(line.y[0]),
                            GlScene::FromDepth(line.z[0]));
            const Point3D b(m_scene.FromWindow(line.x[1]), m_scene.FromWindow(line.y[1]),
                            GlScene::FromDepth(line.z[1]));
            // The node in the frame's own coordinates (turned about the centre, the origin).
            const double x = a.x * cs + a.y * sn, y = -a.x * sn + a.y * cs;
            // The grid steps are 1 m both ways, so the rounded distance from the corner is the
            // index itself.
            const int i = static_cast<int>(std::lround(x - kX0)), j = static_cast<int>(std::lround(y - kY0));
            ASSERT_NEAR(a.z, hs * c.v(x, y), 1e-3);
            EXPECT_NEAR((b - a).Length(), length, 1e-3);
            // For 0.3 x² a central difference gives exactly 0.6 x. On the outline only a one-sided
            // one is possible: at x = 5 it gives 0.3 x (25 - 16) = 2.7 instead of 3.
            if (!c.edges && (i == 0 || i == 10 || j == 0 || j == 8))
                continue;
            const Point3D g = c.gradient(x, y);
            // The surface z = hs * v(x, y) has the normal (-hs dv/dx, -hs dv/dy, 1), here scaled
            // to unit length. Turning the frame changes only its x and y.
            Point3D n(-hs * g.x, -hs * g.y, 1.0);
            n = n * (1.0 / n.Length());
            const Point3D turned(n.x * cs - n.y * sn, n.x * sn + n.y * cs, n.z);
            const Point3D drawn = (b - a) * (1.0 / (b - a).Length());
            EXPECT_NEAR((drawn - turned).Length(), 0.0, 2e-3) << "node " << i << ", " << j;
            ++checked;
        }
        // The paraboloid leaves the 9 x 7 inner nodes, 63. The count fails if the indices found
        // above drift from the real nodes.
        EXPECT_EQ(checked, c.edges ? 99 : 63);
    }
}

// In pass 2 the expected drawing is a flat sheet at the height of the permissible voltage, cut to
// the frame's outline and independent of the map's shape.
TEST_F(PlotFrame3DTest, TheSecondPassLaysThePermissibleVoltageOverTheFrame) {
    m_context.iPass = 2;
    m_context.dPermissibleVoltage[kTouchVoltage] = 200;
    const auto map = Map(kTouchVoltage, 11, 9, [](double x, double) { return Phasor(200 + 40 * x); });
    // The map's top value is 400 V at x = 5, so 200 V lies at 5 / 400 x 200 = 2.5 m.
    const double z = 10.0 * 0.5 / 400 * 200;
    struct Case {
        const char* name;
        std::unique_ptr<Electrode> frame;
        double area;
        double largestX;
    };
    // An unturned rectangle would also cover 80 square metres, so the largest x, about 6.33 m,
    // proves the turn. The notch takes 5 x 4 from the polygon and leaves 60, whereas filling its
    // convex hull would give 70.
    Case cases[] = {
        {"turned rectangle", Rectangle(30), 80, 5 * std::cos(std::numbers::pi / 6) + 4 * 0.5},
        {"concave polygon", Polygon({{-5, -4, 0}, {5, -4, 0}, {5, 0, 0}, {0, 0, 0}, {0, 4, 0}, {-5, 4, 0}}),
         60, 5},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Publish(dynamic_cast<PlotFrame&>(*c.frame), map);
        const auto polygons = Drawn(*c.frame);
        double area = 0, largestX = -kInfinity;
        for (const auto& p : polygons) {
            area += Area(p);
            for (std::size_t k = 0; k < p.x.size(); ++k) {
                EXPECT_NEAR(At(p, k).z, z, 2e-3);
                largestX = std::max(largestX, At(p, k).x);
            }
        }
        EXPECT_NEAR(area, c.area, 1e-2);
        EXPECT_NEAR(largestX, c.largestX, 0.01);
    }
}

}  // namespace
}  // namespace elementtest
