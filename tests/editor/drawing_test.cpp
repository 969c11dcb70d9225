// The picture of the editor view through a recording context: scale bar, title box, soil bands,
// sky and ground, and what a printer leaves out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "editor/groundsystemdrawing.h"
#include "editor/viewfit.h"
#include "instrument/acquisitionflags.h"
#include "platform/testing/recordingdc.h"
#include "render/viewtransform.h"
#include "solver/elementtype.h"
#include "solver/soillayer.h"
#include "solver/solverglobals.h"
#include "tests/editor/editorfixture.h"

namespace {

using editor::DrawDrawingFrame;
using editor::ScaleBarStep;
using platform::testing::RecordingDc;

struct ScaleCase {
    const char* name;
    double pixelsPerUnit;
    int innerWidth;
    int step;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

// d = int(0.08 W / C), then rounded to 5 above 10, to 10 above 50 and to 50 above 250.
const ScaleCase kScaleCases[] = {
    {"EightyStaysEighty", 1.0, 1000, 80}, {"SmallStepsStayWhole", 10.0, 1000, 8},
    {"AtLeastOne", 1000.0, 1000, 1},      {"ToFives", 1.0, 200, 15},
    {"ToTens", 1.0, 1500, 120},           {"ToFifties", 0.1, 1000, 800},
};

class ScaleBar : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleBar, RoundsItsStep) {
    EXPECT_EQ(ScaleBarStep(GetParam().pixelsPerUnit, GetParam().innerWidth), GetParam().step);
}

INSTANTIATE_TEST_SUITE_P(Steps, ScaleBar, ::testing::ValuesIn(kScaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

/// A 1 pixel per metre plan whose frame (a = 72, band 18) has an inner width of 1000 pixels.
ViewTransform FramedPlan() {
    ViewTransform view;
    view.dScale = 1.0;
    view.rcClient = {0, 0, 1037, 700};
    view.SetClipRect();
    return view;
}

const RecordingDc::Call* FindText(const RecordingDc& dc, const std::string& text) {
    for (const auto& call : dc.Calls())
        if (call.name == "TextOut" && call.text == text)
            return &call;
    return nullptr;
}

TEST(DrawingFrame, ScaleBarOfEightyMetresReadsItsFourTicks) {
    g_EnglishUnits = 0;
    RecordingDc dc;
    const ViewTransform view = FramedPlan();
    const editor::FrameLayout layout =
        DrawDrawingFrame(dc, view, 72.0, editor::TitleTexts(nullptr), {}, nullptr, 5.0);
    EXPECT_EQ(layout.inner.right - layout.inner.left, 1000);
    ASSERT_NE(FindText(dc, "Scale (meters)"), nullptr);
    // Ticks 80 pixels apart from x0 = inner left + 18, labels centred under them.
    const int x0 = layout.inner.left + 18;
    for (int i = 0; i <= 3; ++i) {
        const auto* label = FindText(dc, std::to_string(i * 80));
        ASSERT_NE(label, nullptr) << i * 80;
        const int width = static_cast<int>(std::to_string(i * 80).size()) * 7;  // font 14: 7 px a byte
        EXPECT_EQ(label->args[0], x0 + i * 80 - width / 2) << i * 80;
    }
    InitAppDefaults();
}

TEST(DrawingFrame, TitleAloneTakesOneRowAboveTheMiddleAndBottomRows) {
    std::array<std::string, 7> texts = editor::TitleTexts(nullptr);
    texts[3] = "SUBSTATION";
    RecordingDc dc;
    const ViewTransform view = FramedPlan();
    const editor::FrameLayout layout = DrawDrawingFrame(dc, view, 72.0, texts, {}, nullptr, 5.0);
    // h2 = int(0.8 g) = 14; E = 1: N = int(3 x 1.2 x 14 + 7) = 57.
    EXPECT_EQ(layout.boxHeight, 57);
    const int y0 = layout.inner.bottom - 57;
    const int y1 = static_cast<int>(layout.inner.bottom - 2.9 * 14);
    const auto* title = FindText(dc, "SUBSTATION");
    ASSERT_NE(title, nullptr);
    // Font 1 (height 18) centred on the row between the box top and the middle row.
    EXPECT_EQ(title->args[1], static_cast<int>(y0 + 0.5 * (y1 - y0)) - 9);
    EXPECT_NE(FindText(dc, "ZIV / WinKYR"), nullptr);
    // The clip polygon leaves the title box out.
    const auto clips = dc.Forms("SetClipPolygon");
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_NE(clips[0].find(std::to_string(layout.inner.right - layout.boxWidth) + "," + std::to_string(y0)),
              std::string::npos)
        << clips[0];
}

TEST(DrawingFrame, FailedTitlePictureLeavesOutTheBoxButKeepsFrameAndScale) {
    g_EnglishUnits = 0;
    RecordingDc dc;
    const platform::Image failed;
    const editor::FrameLayout layout =
        DrawDrawingFrame(dc, FramedPlan(), 72.0, editor::TitleTexts(nullptr), {}, &failed, 5.0);
    EXPECT_EQ(layout.boxWidth, 0);
    EXPECT_EQ(FindText(dc, "ZIV / WinKYR"), nullptr);
    EXPECT_NE(FindText(dc, "Scale (meters)"), nullptr);
    EXPECT_EQ(dc.Forms("StretchBlt").size(), 0u);
    InitAppDefaults();
}

TEST(DrawingFrame, TitlePictureTakesTheBoxAtItsWidthFactor) {
    platform::Image picture;
    picture.width = 50;
    picture.height = 20;
    picture.pixels.assign(50 * 20, 0xFF808080u);
    RecordingDc dc;
    const editor::FrameLayout layout =
        DrawDrawingFrame(dc, FramedPlan(), 72.0, editor::TitleTexts(nullptr), {}, &picture, 5.0);
    // s = 72 x 5 / 50 = 7.2 pixels a picture pixel: a 360 x 144 box, the picture stretched into it
    // short of s + 2 at the frame's inner edges.
    EXPECT_EQ(layout.boxWidth, 360);
    EXPECT_EQ(layout.boxHeight, 144);
    const int right = layout.inner.right;
    const int bottom = layout.inner.bottom;
    const auto blits = dc.Forms("StretchBlt");
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0], "StretchBlt(" + std::to_string(right - 360) + "," + std::to_string(bottom - 144) +
                            "," + std::to_string(static_cast<int>(right - 9.2)) + "," +
                            std::to_string(static_cast<int>(bottom - 9.2)) +
                            ",img=50x20,0,0,50,20,Halftone)");
    EXPECT_EQ(FindText(dc, "ZIV / WinKYR"), nullptr) << "the picture replaces the texts";
}

/// A logo like the program's: a 120 x 40 outlined box with a word of lettering (height 18 units,
/// bold, centred at (14, 2)) inside it.
const std::vector<std::int16_t> kLogo = {
    37, -60, -20, 60,  20,                                                          // count and box
    3,  15,  0,   -60, -20, 60, 20, 0,  0,   0,  0, 40, 120, 2, 0,                  // outline
    5,  17,  0,   14,  2,   0,  0,  40, 120, 18, 0, 0,  700, 4, 0x4F4C, 0x4F47, 0,  // "LOGO"
};

struct Bounds {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Inside(const Bounds& outer) const {
        return left >= outer.left && top >= outer.top && right <= outer.right && bottom <= outer.bottom;
    }
};

std::ostream& operator<<(std::ostream& os, const Bounds& b) {
    return os << "(" << b.left << "," << b.top << "," << b.right << "," << b.bottom << ")";
}

struct LogoCase {
    const char* name;
    double a;  ///< pixels of the frame's unit (a screen's 0.75 dpi, a printer's dpi)
    int width;
};

void PrintTo(const LogoCase& c, std::ostream* os) {
    *os << c.name;
}

const LogoCase kLogoCases[] = {
    {"SmallWindow", 48.0, 800},
    {"Laptop", 72.0, 1366},
    {"Desktop", 72.0, 1920},
    {"Printer", 600.0, 5100},
};

class TitleBoxLogo : public ::testing::TestWithParam<LogoCase> {};

// The logo used to be scaled to its cell while its lettering kept its own height in pixels, so
// the word ran out of the logo and over the program's name beside it. Outline and lettering must
// stay in the cell left of the name, the lettering inside the outline, at every drawing size.
TEST_P(TitleBoxLogo, LogoAndItsLetteringStayInTheirCell) {
    ViewTransform view;
    view.dScale = 1.0;
    view.rcClient = {0, 0, GetParam().width, GetParam().width * 3 / 4};
    view.SetClipRect();
    RecordingDc dc;
    const editor::FrameLayout layout =
        DrawDrawingFrame(dc, view, GetParam().a, editor::TitleTexts(nullptr), kLogo, nullptr, 5.0);
    const auto* name = FindText(dc, "ZIV / WinKYR");
    ASSERT_NE(name, nullptr);
    // The name's row is the bottom one, 1.2 h2 + h2 / 2 high with h2 = int(0.8 int(a / 4)).
    const int h2 = static_cast<int>(0.8 * static_cast<int>(GetParam().a * 0.25));
    const Bounds cell{layout.inner.right - layout.boxWidth, static_cast<int>(layout.inner.bottom - 1.7 * h2),
                      static_cast<int>(name->args[0]), layout.inner.bottom};
    std::optional<Bounds> outline;
    std::optional<Bounds> lettering;
    int fontHeight = 0;
    for (const auto& call : dc.Calls()) {
        if (call.name == "SelectFont")
            fontHeight = static_cast<int>(call.args[0]);
        if (call.name == "Polygon") {
            const auto [x1, x2] = std::minmax(call.args[0], call.args[4]);
            const auto [y1, y2] = std::minmax(call.args[1], call.args[5]);
            outline = Bounds{static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2),
                             static_cast<int>(y2)};
        }
        if (call.name == "TextOut" && call.text == "LOGO") {
            ASSERT_GT(fontHeight, 0) << "a zero height is the font's default size";
            const int x = static_cast<int>(call.args[0]);
            const int y = static_cast<int>(call.args[1]);
            lettering = Bounds{x, y, x + 4 * std::max(1, fontHeight / 2), y + fontHeight};
        }
    }
    ASSERT_TRUE(outline.has_value()) << "the logo is drawn";
    ASSERT_TRUE(lettering.has_value());
    EXPECT_TRUE(outline->Inside(cell)) << *outline << " in " << cell;
    EXPECT_TRUE(lettering->Inside(*outline)) << *lettering << " in " << *outline;
    const int nameRight = static_cast<int>(name->args[0] + name->text.size() * (h2 / 2));
    EXPECT_LE(nameRight, layout.inner.right) << "the name stays in the box";
}

INSTANTIATE_TEST_SUITE_P(Sizes, TitleBoxLogo, ::testing::ValuesIn(kLogoCases),
                         [](const auto& info) { return std::string(info.param.name); });

/// The rows of the horizontal bands filled by the background, with their colours.
std::vector<std::pair<int, platform::Color>> Bands(const RecordingDc& dc) {
    std::vector<std::pair<int, platform::Color>> bands;
    platform::Color brush = 0;
    for (const auto& call : dc.Calls()) {
        if (call.name == "SelectBrush")
            brush = static_cast<platform::Color>(call.args[1]);
        if (call.name == "Rectangle")
            bands.emplace_back(static_cast<int>(call.args[1]), brush);
    }
    return bands;
}

struct BandCase {
    const char* name;
    std::vector<double> resistivities;  ///< layers of 2 m, the last one infinite
    std::vector<int> tops;              ///< band tops below the sky band
};

void PrintTo(const BandCase& c, std::ostream* os) {
    *os << c.name;
}

// Side view at 10 pixels per metre, ground line at row 100: a boundary only where the
// resistivity changes.
const BandCase kBandCases[] = {
    {"OneLayerIsAllGround", {100}, {100}},
    {"EqualLayersShareABand", {100, 100, 300}, {100, 140}},
    {"EveryChangeABoundary", {100, 300, 100}, {100, 120, 140}},
};

/// The case's layers of 2 m (the last infinite) drawn behind an X-Z view at 10 pixels per metre.
RecordingDc SideViewBackground(const BandCase& c, int printing) {
    std::vector<SoilLayer> soil;
    for (double rho : c.resistivities)
        soil.push_back({2.0, rho, 10.0});
    soil.back().dThickness = 0.0;
    ViewTransform view;
    view.iProjection = 2;
    view.dScale = 10.0;
    view.dOriginY = 100.0;
    view.rcClient = {0, 0, 400, 300};
    view.iOutputFlag = printing;
    view.iPenWidth = printing ? 3 : 0;
    RecordingDc dc;
    editor::DrawBackground(dc, view, &soil);
    return dc;
}

class SoilBands : public ::testing::TestWithParam<BandCase> {};

TEST_P(SoilBands, BoundariesWhereTheResistivityChanges) {
    const RecordingDc dc = SideViewBackground(GetParam(), 0);
    const auto bands = Bands(dc);
    ASSERT_EQ(bands.size(), GetParam().tops.size() + 1);
    EXPECT_EQ(bands[0], (std::pair{0, editor::colors::kSky}));
    for (std::size_t i = 0; i < GetParam().tops.size(); ++i) {
        EXPECT_EQ(bands[i + 1].first, GetParam().tops[i]) << i;
        EXPECT_EQ(bands[i + 1].second, i % 2 == 0 ? editor::colors::kGround : editor::colors::kSoilEven) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Layers, SoilBands, ::testing::ValuesIn(kBandCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The printed page stays white: no band is filled, and the ground line and the soil boundaries are
// lines across the page where the bands would begin.
class PaperBands : public ::testing::TestWithParam<BandCase> {};

TEST_P(PaperBands, LinesWhereTheBandsBeginOnWhitePaper) {
    const RecordingDc dc = SideViewBackground(GetParam(), 1);
    EXPECT_TRUE(Bands(dc).empty()) << "nothing filled";
    std::vector<int> rows;
    for (const auto& call : dc.Calls())
        if (call.name == "MoveTo")
            rows.push_back(static_cast<int>(call.args[1]));
    EXPECT_EQ(rows, GetParam().tops);
    const auto forms = dc.Forms();
    EXPECT_NE(std::find(forms.begin(), forms.end(), "SelectPen(Solid,3,0x808080)"), forms.end())
        << "at the printed line weight";
}

INSTANTIATE_TEST_SUITE_P(Layers, PaperBands, ::testing::ValuesIn(kBandCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Background, PerspectiveFromBelowSwapsSkyAndGround) {
    for (const double elevation : {0.5, 2.5}) {
        ViewTransform view;
        view.iProjection = 4;
        view.dScale = 1.0;
        view.dOriginY = 300.0;
        view.dElevation = elevation;
        editor::UpdateViewAngles(view);
        view.rcClient = {0, 0, 400, 600};
        RecordingDc dc;
        editor::DrawBackground(dc, view, nullptr);
        const auto bands = Bands(dc);
        ASSERT_EQ(bands.size(), 2u);
        const bool below = elevation > 1.6;
        EXPECT_EQ(bands[0].second, below ? editor::colors::kGround : editor::colors::kSky) << elevation;
        EXPECT_EQ(bands[1].second, below ? editor::colors::kSky : editor::colors::kGround) << elevation;
    }
}

class EditorDrawing : public editortest::EditorTest {};

TEST_F(EditorDrawing, PrinterLeavesOutGridAxesAndInformation) {
    Conductor(-10, 0, 10, 0);
    const auto draw = [&](int printing) {
        ViewTransform v = view.Screen();
        v.iOutputFlag = printing;
        v.SetClipRect();
        RecordingDc dc;
        view.DrawGroundSystem(dc, v);
        return dc;
    };
    const RecordingDc screen = draw(0);
    const RecordingDc printer = draw(1);
    const auto has = [](const RecordingDc& dc, const std::string& form) {
        const auto forms = dc.Forms();
        return std::any_of(forms.begin(), forms.end(),
                           [&](const std::string& f) { return f.find(form) == 0; });
    };
    EXPECT_TRUE(has(screen, "SelectPen(Dot,0,0xFFFFFF)")) << "grid axes";
    EXPECT_FALSE(has(printer, "SelectPen(Dot,0,0xFFFFFF)"));
    EXPECT_NE(FindText(screen, "Grid Spacing: 100.0 m"), nullptr);
    EXPECT_EQ(FindText(printer, "Grid Spacing: 100.0 m"), nullptr);
    EXPECT_NE(FindText(printer, "Scale (meters)"), nullptr) << "the frame is printed";
}

TEST_F(EditorDrawing, WithoutDrawingFrameNoClipIsLeft) {
    g_DrawingFrame = 0;
    RecordingDc dc;
    view.OnDraw(dc);
    EXPECT_TRUE(dc.Forms("SetClipPolygon").empty());
    EXPECT_EQ(FindText(dc, "Scale (meters)"), nullptr);
    g_DrawingFrame = 1;
}

// The developer drawing with small elements of its own: a point list, a solid, a one-segment wire.

/// A test element of the given type that is visible in both model modes and draws nothing itself.
class PlainElement : public Electrode {
public:
    PlainElement(ElementHost* host, int type) : Electrode(host) {
        iType = type;
        bGroundingModel = bStructuralModel = 1;
    }
    void SetDefaults() override {}
    void ParametersToGeometry() override {}
    void GeometryToParameters() override {}
    void PlaceAt(double, double, double, int) override {}
};

/// A conductor given by its point list; an infinite point separates two parts of it.
class PointListElement final : public PlainElement {
public:
    PointListElement(ElementHost* host, std::vector<Point3D> list)
        : PlainElement(host, ElementType::kRigidConductor), points(std::move(list)) {}
    int GetPointList(std::vector<Point3D>& out) override {
        out = points;
        return 1;
    }
    std::vector<Point3D> points;
};

/// A ball of radius 1 m: its distance to a segment in closed form, and the segments it was asked
/// about.
class BallElement final : public PlainElement {
public:
    BallElement(ElementHost* host, Point3D at) : PlainElement(host, ElementType::kCylinder), centre(at) {}
    int HasSolidModel() override { return 1; }
    double SolidDistanceToSegment(const Point3D& a, const Point3D& b, Point3D& onSolid,
                                  Point3D& onSegment) override {
        asked.push_back({a, b});
        const Point3D ab = b - a;
        const double t = std::clamp((centre - a).Dot(ab) / ab.Dot(ab), 0.0, 1.0);
        onSegment = a + ab * t;
        const Point3D out = onSegment - centre;
        const double d = out.Length();
        onSolid = centre + out * (1.0 / d);
        return d - 1.0;
    }
    Point3D centre;
    std::vector<std::pair<Point3D, Point3D>> asked;
};

/// A buried wire that the solver sees as one segment, without a conductor library.
class OneSegmentWire final : public PlainElement {
public:
    OneSegmentWire(ElementHost* host, Point3D a, Point3D b)
        : PlainElement(host, ElementType::kHorizontalConductor), m_a(a), m_b(b) {}
    int Segment(SegmentTable& segments, int group, int elementIndex) override {
        return AddSegment(segments, group, m_a, m_b, {1e-4, 0.01, 1.0}, elementIndex);
    }

private:
    Point3D m_a;
    Point3D m_b;
};

struct DiagnosticsCase {
    const char* name;
    int developer;
    int diagnostics;
    bool drawn;
};

void PrintTo(const DiagnosticsCase& c, std::ostream* os) {
    *os << c.name;
}

const DiagnosticsCase kDiagnosticsCases[] = {
    {"DeveloperWithDiagnostics", 1, 1, true},
    {"DiagnosticsOff", 1, 0, false},
    {"NotTheDeveloperLayout", 0, 1, false},
};

class DeveloperDrawing : public editortest::EditorTest,
                         public ::testing::WithParamInterface<DiagnosticsCase> {
protected:
    void TearDown() override {
        ResetSolverDiagnostics();
        EditorTest::TearDown();
    }
};

// Two parts of a conductor, 8 m and 3 m from a ball of radius 1 m at (4, 8): the clearance is the
// 2 m between (4, 5) on the nearer part and (4, 7) on the ball, at 10 pixels a metre from the
// centre (400, 300). The solver's image-method comparison follows it.
TEST_P(DeveloperDrawing, ClearanceLineThenImageMethodComparison) {
    g_DeveloperTree = GetParam().developer;
    g_ImageMethodDiagnostics = GetParam().diagnostics;
    constexpr double kGap = std::numeric_limits<double>::infinity();
    model.AppendElement(std::make_unique<PointListElement>(
        &model, std::vector<Point3D>{{0, 0, 0}, {10, 0, 0}, {kGap, kGap, kGap}, {0, 5, 0}, {10, 5, 0}}));
    auto* ball = static_cast<BallElement*>(
        model.AppendElement(std::make_unique<BallElement>(&model, Point3D(4, 8, 0))));
    // The solver's comparison needs a soil, one conductor and a node element.
    model.vSoilLayers = {{0.0, 100.0, 10.0}};
    model.AppendElement(
        std::make_unique<OneSegmentWire>(&model, Point3D(0, -20, -0.5), Point3D(10, -20, -0.5)));
    model.AppendElement(std::make_unique<PlainElement>(&model, ElementType::kNodeInterface));
    ViewTransform v = view.Screen();
    v.SetClipRect();
    RecordingDc dc;
    view.DrawGroundSystem(dc, v);

    const auto forms = dc.Forms();
    const auto line = std::find(forms.begin(), forms.end(), "MoveTo(440,230)");
    EXPECT_EQ(line != forms.end(), GetParam().drawn);
    const auto comparison = std::find_if(forms.begin(), forms.end(), [](const std::string& f) {
        return f.find("REAL IMAGE METHOD") != std::string::npos;
    });
    EXPECT_EQ(comparison != forms.end(), GetParam().drawn) << "the solver's image-method comparison";
    if (!GetParam().drawn)
        return;
    EXPECT_LT(line, comparison) << "clearances first";
    ASSERT_NE(line + 1, forms.end());
    EXPECT_EQ(line[1], "LineTo(440,250)");
    const auto pen = std::find_if(std::make_reverse_iterator(line), forms.rend(),
                                  [](const std::string& f) { return f.rfind("SelectPen", 0) == 0; });
    ASSERT_NE(pen, forms.rend());
    EXPECT_EQ(*pen, "SelectPen(Solid,0,0x000000)") << "the black pen";
    ASSERT_EQ(ball->asked.size(), 2u) << "the two segments, not the pairs across the gap";
    for (const auto& [a, b] : ball->asked)
        EXPECT_TRUE(std::isfinite(a.x + b.x)) << "a pair with the infinite point reached the solid";

    // While a run owns the solver the comparison is left out; the clearances are still drawn.
    g_bBusy = 1;
    RecordingDc busy;
    view.DrawGroundSystem(busy, v);
    g_bBusy = 0;
    const auto busyForms = busy.Forms();
    EXPECT_NE(std::find(busyForms.begin(), busyForms.end(), "MoveTo(440,230)"), busyForms.end());
    EXPECT_TRUE(std::none_of(busyForms.begin(), busyForms.end(), [](const std::string& f) {
        return f.find("REAL IMAGE METHOD") != std::string::npos;
    })) << "the comparison drawn while a run owns the solver";
}

INSTANTIATE_TEST_SUITE_P(Switches, DeveloperDrawing, ::testing::ValuesIn(kDiagnosticsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorDrawing, FreshViewIsFittedAsPlanBeforeItsFirstPicture) {
    Conductor(-10, 0, 10, 0);
    view.Screen().dScale = 0.0;
    view.Screen().iProjection = 3;
    RecordingDc dc;
    view.OnDraw(dc);
    EXPECT_EQ(view.Screen().iProjection, 1);
    EXPECT_GT(view.Screen().dScale, 5.0);
}

}  // namespace
