// The result plot: its nice scale and ranges, and what it draws through a recording context.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "common/appdefaults.h"
#include "instrument/calibration/cscope.h"
#include "platform/testing/recordingdc.h"

namespace {

using platform::testing::RecordingDc;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

class ScopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedBackground = g_LightScopeBackground;
        m_savedBase = g_BaseFrequency;
        g_LightScopeBackground = 0;
        g_BaseFrequency = 60.0;
        m_scope.rcOuter = {0, 0, 1000, 600};
        m_scope.dScale = 1.0;
        m_scope.iPrintMode = 0;
        m_scope.dVertZoom = 1.0;
        m_scope.iLabelHighlight = 0;
    }
    void TearDown() override {
        g_LightScopeBackground = m_savedBackground;
        g_BaseFrequency = m_savedBase;
    }

    /// Curve `c` through the given points.
    void SetCurve(int c, std::vector<std::pair<double, double>> points, std::string name = "1Y") {
        auto i = static_cast<std::size_t>(c);
        for (std::size_t j = 0; j < points.size(); ++j) {
            m_scope.vX[i][j] = points[j].first;
            m_scope.vY[i][j] = points[j].second;
        }
        m_scope.vPointCount[i] = static_cast<int>(points.size());
        m_scope.vCurveNames[i] = std::move(name);
        m_scope.nCurves = std::max(m_scope.nCurves, c + 1);
        m_scope.nQuantities = 1;
    }

    void Draw() {
        m_scope.DrawFrame(m_dc);
        m_scope.DrawCurves(m_dc);
        m_scope.DrawLegend(m_dc);
    }

    CScope m_scope;
    RecordingDc m_dc;
    int m_savedBackground = 0;
    double m_savedBase = 0;
};

TEST(NiceScale, WidensToTwoNiceSteps) {
    struct Case {
        const char* name;
        double lo, hi, wantLo, wantHi;
    };
    const Case cases[] = {
        {"below one", 0, 0.7, 0, 0.8},
        {"from above zero starts at a step", 0.2, 9.7, 0, 10},
        {"across zero", -3.3, 12.1, -15, 15},
        {"hundreds", 0, 118, 0, 120},
        {"flat at five takes a tenth of the value", 5, 5, 5, 6},
        {"flat at zero", 0, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double lo = c.lo, hi = c.hi;
        CScope::NiceScale(lo, hi, 2);
        EXPECT_NEAR(lo, c.wantLo, 1e-6);
        EXPECT_NEAR(hi, c.wantHi, 1e-6);
    }
}

TEST_F(ScopeTest, RangesFollowZoomAndHarmonicClipping) {
    // A spectrum from 10 to 700 Hz, flat at 1 except tall peaks at the 60 Hz harmonics.
    std::vector<std::pair<double, double>> points;
    for (int f = 10; f <= 700; f += 2)
        points.emplace_back(f, f % 60 == 0 || f % 60 == 4 ? 100.0 : 1.0);
    SetCurve(0, points);

    m_scope.iClipHarmonics = 0;
    m_scope.ComputeRanges();
    EXPECT_DOUBLE_EQ(m_scope.dXMin, 10);
    EXPECT_DOUBLE_EQ(m_scope.dXMax, 700);
    EXPECT_NEAR(m_scope.dYMax, 100, 1e-9);

    m_scope.iClipHarmonics = 1;  // within 6 Hz of a harmonic no longer counts: flat at 1
    m_scope.ComputeRanges();
    EXPECT_NEAR(m_scope.dYMin, 1.0, 1e-6);
    EXPECT_NEAR(m_scope.dYMax, 1.2, 1e-6);

    m_scope.iClipHarmonics = 0;
    m_scope.dVertZoom = 2;
    m_scope.ComputeRanges();
    EXPECT_NEAR(m_scope.dYMax, 50, 1e-9);

    // A curve left out of the range does not widen it.
    m_scope.dVertZoom = 1;
    SetCurve(1, {{10, 1000}, {700, 1000}}, "2Y");
    m_scope.vInRange[1] = 0;
    m_scope.ComputeRanges();
    EXPECT_NEAR(m_scope.dYMax, 100, 1e-9);
}

TEST_F(ScopeTest, DegenerateDataStillGivesFiniteRanges) {
    SetCurve(0, {{3, 2}, {3, 2}});
    m_scope.ComputeRanges();
    EXPECT_LT(m_scope.dXMin, m_scope.dXMax);
    EXPECT_LT(m_scope.dYMin, m_scope.dYMax);
    m_scope.vPointCount[0] = 0;
    m_scope.ComputeRanges();
    EXPECT_TRUE(std::isfinite(m_scope.dXMin) && std::isfinite(m_scope.dYMax));
    Draw();  // draws without a fault
}

TEST_F(ScopeTest, CurvesLandOnTheMappedPixels) {
    // Plot area (92,12)-(978,568): x 0..10 over 886 pixels, y 0..1 over 556.
    SetCurve(0, {{0, 0}, {5, 0.5}, {10, 1}});
    // A curve outside the range lies flat on the top and bottom edges.
    SetCurve(1, {{0, 7}, {10, -3}}, "2Y");
    m_scope.vInRange[1] = 0;
    Draw();
    EXPECT_EQ(m_scope.rcPlot, (platform::IntRect{92, 12, 978, 568}));
    EXPECT_THAT(m_dc.Forms("Polyline"),
                ElementsAre("Polyline(93,568,536,291,979,13)", "Polyline(93,12,979,568)"));
    EXPECT_THAT(m_dc.Forms("SelectPen"), Contains("SelectPen(Solid,0,0x00FFE1)"));
    EXPECT_THAT(m_dc.Forms("FillRect"), Contains("FillRect(0,0,1000,600,0xC0C0C0)"));
    EXPECT_THAT(m_dc.Forms(), Not(Contains("SelectPen(Dot,0,0xC0C0C0)")));  // no zero line for 0..1

    // The inverse mapping reads the same values back.
    const std::string text = m_scope.GetCursorText({536, 290}, m_dc);
    EXPECT_THAT(text, HasSubstr(", "));
    EXPECT_NEAR(536 * m_scope.dXPerPixel + m_scope.dXAtPixel0, 5, 0.02);
    EXPECT_NEAR(290 * m_scope.dYPerPixel + m_scope.dYAtPixel0, 0.5, 0.005);
}

TEST_F(ScopeTest, PrintModeUsesPaperPensAndTitle) {
    m_scope.iPrintMode = 1;
    m_scope.sTitle = "SITE1 - Raw Magnitude";
    SetCurve(0, {{0, -1}, {1, 1}});
    m_scope.vPenStyle[0] = 0;
    SetCurve(1, {{0, 1}, {1, -1}}, "2Y");
    m_scope.vPenStyle[1] = 1;
    Draw();
    const auto pens = m_dc.Forms("SelectPen");
    EXPECT_THAT(pens, Contains("SelectPen(Solid,3,0x0000C0)"));
    EXPECT_THAT(pens, Contains("SelectPen(Dash,0,0x00C000)"));
    EXPECT_THAT(pens, Contains("SelectPen(Dot,0,0xC0C0C0)"));  // y range across zero
    EXPECT_THAT(m_dc.Forms("FillRect"), IsEmpty());            // no grey frame on paper
    EXPECT_THAT(m_dc.Forms("TextOut"), Contains(HasSubstr("\"SITE1 - Raw Magnitude\"")));
}

TEST_F(ScopeTest, NameBoxAndTextLinesOnlyWhereTheyFit) {
    SetCurve(0, {{0, 0}, {1, 1}}, "1Y");
    SetCurve(1, {{0, 1}, {1, 0}}, "2Y");
    m_scope.nLines = 128;
    for (int i = 0; i < 128; ++i)
        m_scope.vLines[static_cast<std::size_t>(i)] = "line " + std::to_string(i);
    Draw();
    auto texts = m_dc.Forms("TextOut");
    EXPECT_THAT(texts, Contains(HasSubstr("\"2Y\"")));
    // 20-pixel lines from y 17 to 548: 27 lines per column, two columns.
    EXPECT_THAT(texts, Contains(HasSubstr("\"line 53\"")));
    EXPECT_THAT(texts, Not(Contains(HasSubstr("\"line 54\""))));

    // Sixteen names in a short plot would reach its bottom: neither box nor names.
    m_dc.Clear();
    m_scope.rcOuter = {0, 0, 400, 200};
    for (int c = 2; c < 16; ++c)
        SetCurve(c, {{0, 0}, {1, 1}}, "N" + std::to_string(c));
    Draw();
    EXPECT_THAT(m_dc.Forms("TextOut"), Not(Contains(HasSubstr("\"N15\""))));
}

// A pane drawn at one size and then, tiled, at another: the frame's fill already cleared the
// earlier name box, so nothing is filled over the new axis labels.
TEST_F(ScopeTest, ResizedPlotKeepsItsAxisLabels) {
    SetCurve(0, {{0, -1}, {1, 1}}, "1Y");
    SetCurve(1, {{0, 1}, {1, -1}}, "2Y");
    struct Resize {
        const char* name;
        platform::IntRect before;
        platform::IntRect after;
    };
    const Resize resizes[] = {{"shrunk", {0, 0, 1000, 600}, {0, 0, 1340, 130}},
                              {"grown", {0, 0, 1340, 130}, {0, 0, 1000, 600}}};
    for (const Resize& resize : resizes) {
        SCOPED_TRACE(resize.name);
        m_scope.rcOuter = resize.before;
        Draw();
        m_dc.Clear();
        m_scope.rcOuter = resize.after;
        Draw();
        bool labelled = false;
        for (const auto& call : m_dc.Calls()) {
            labelled = labelled || call.name == "TextOut";
            EXPECT_FALSE(labelled && call.name == "FillRect") << call.form;
        }
        EXPECT_TRUE(labelled);
    }
}

TEST_F(ScopeTest, EveryCurveHasItsOwnDefinedColour) {
    std::set<platform::Color> print, screen;
    m_scope.iPrintMode = 1;
    for (int c = 0; c < 16; ++c)
        print.insert(m_scope.GetCurveColor(c));
    m_scope.iPrintMode = 0;
    for (int c = 0; c < 16; ++c)
        screen.insert(m_scope.GetCurveColor(c));
    // Entries 6 to 11 repeat 0 to 5; 12 to 15 are new colours, none the plot's background.
    EXPECT_EQ(print.size(), 10u);
    EXPECT_EQ(screen.size(), 10u);
    EXPECT_FALSE(print.count(m_scope.iBackColorLight));
    EXPECT_FALSE(screen.count(m_scope.iBackColorDark));
}

TEST_F(ScopeTest, CrossHairIsUndoneByDrawingItAgain) {
    SetCurve(0, {{0, 0}, {1, 1}});
    Draw();
    m_dc.Clear();
    EXPECT_THAT(m_scope.GetCursorText({300, 300}, m_dc), Not(IsEmpty()));
    EXPECT_THAT(m_dc.Forms("SetRop2"), Contains("SetRop2(NotXorPen)"));
    m_dc.Clear();
    // The right edge lies outside: the old lines are drawn again (erased) and none is added.
    EXPECT_THAT(m_scope.GetCursorText({m_scope.rcPlot.right, 300}, m_dc), IsEmpty());
    EXPECT_THAT(m_dc.Forms("MoveTo"), Contains("MoveTo(300,12)"));
    EXPECT_EQ(m_dc.Forms("LineTo").size(), 2u);
    EXPECT_EQ(m_scope.ptCrossHair.x, -1);
}

TEST_F(ScopeTest, TimeStampOnlyWhenPositive) {
    SetCurve(0, {{0, 0}, {1, 1}});
    m_scope.tTimeStamp = 0;
    Draw();
    EXPECT_THAT(m_dc.Forms("TextOut"), Not(Contains(HasSubstr(":"))));
    m_dc.Clear();
    m_scope.tTimeStamp = 86400 * 400;  // February 1971
    Draw();
    EXPECT_THAT(m_dc.Forms("TextOut"), Contains(HasSubstr("1971\"")));
}

}  // namespace
