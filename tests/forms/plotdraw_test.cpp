// The plot item drawn through the recording context: layout from the text unit, axes, curves,
// legend, cursor, contour lines, and the mouse's pan, zoom and pick.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "forms/cxplot.h"
#include "forms/cxtextbox.h"
#include "forms/formtransform.h"
#include "platform/testing/recordingdc.h"

namespace {

using platform::testing::RecordingDc;

// A 400 x 300 pixel plot (identity transform). Text unit t = min(100, 75) / 5 = 15: axes box
// (82, 15, 378, 263), data rectangle (85, 18, 375, 260).
class PlotDraw : public ::testing::Test {
protected:
    void SetUp() override {
        m_plot.m_loaded = 1;
        m_plot.m_design = {0, 0, 400, 300};
    }
    // Curve 0: y = 10 x for x = 0 .. 10, which scales to [0, 10] by 2 and [0, 100] by 25.
    void Line(int curves = 1) {
        m_plot.m_curveCount = curves;
        for (int k = 0; k < curves; ++k)
            m_plot.m_curves[k].pointCount = 11;
        m_plot.AllocateCurves();
        for (int k = 0; k < curves; ++k) {
            for (int i = 0; i <= 10; ++i)
                m_plot.m_curves[k].y[i] = 10.0 * i;
        }
    }
    RecordingDc& Draw() {
        m_dc.Clear();
        EXPECT_TRUE(m_plot.Draw(&m_dc, &m_transform));
        return m_dc;
    }
    // Whether the calls hold MoveTo(a) directly followed by LineTo(b).
    bool HasLine(int x1, int y1, int x2, int y2) const {
        const auto forms = m_dc.Forms();
        const std::string move = "MoveTo(" + std::to_string(x1) + "," + std::to_string(y1) + ")";
        const std::string line = "LineTo(" + std::to_string(x2) + "," + std::to_string(y2) + ")";
        for (std::size_t i = 0; i + 1 < forms.size(); ++i) {
            if (forms[i] == move && forms[i + 1] == line)
                return true;
        }
        return false;
    }

    CxPlot m_plot;
    forms::FormTransform m_transform;
    RecordingDc m_dc;
};

TEST_F(PlotDraw, KnownAxesPlaceTicksAndCurve) {
    Line();
    Draw();
    EXPECT_EQ(m_plot.m_axesBox, (platform::IntRect{82, 15, 378, 263}));
    EXPECT_EQ(m_plot.m_dataRect, (platform::IntRect{85, 18, 375, 260}));
    // x ticks every 290 / 5 pixels, 3 pixels long below the axes box (e = 0.29).
    for (int x : {85, 143, 201, 259, 317, 375})
        EXPECT_TRUE(HasLine(x, 263, x, 266)) << "x tick at " << x;
    // y ticks every 242 / 4 pixels, left of the axes box.
    for (int y : {260, 199, 139, 78, 18})
        EXPECT_TRUE(HasLine(82, y, 79, y)) << "y tick at " << y;
    const auto polylines = m_dc.Forms("Polyline");
    ASSERT_EQ(polylines.size(), 1u);
    EXPECT_EQ(polylines[0].rfind("Polyline(85,260,114,236,", 0), 0u) << polylines[0];
    EXPECT_NE(polylines[0].find(",230,139,"), std::string::npos) << "(5, 50) maps to the centre";
    EXPECT_NE(polylines[0].find(",375,18)"), std::string::npos);
}

TEST_F(PlotDraw, SmallItemShowsOnlyItsOutline) {
    Line();
    m_plot.m_design = {0, 0, 49, 300};
    Draw();
    const auto forms = m_dc.Forms();
    EXPECT_NE(std::find(forms.begin(), forms.end(), "Rectangle(0,0,49,300)"), forms.end());
    EXPECT_TRUE(m_dc.Forms("Polyline").empty());
    EXPECT_TRUE(m_dc.Forms("TextOut").empty());
}

TEST_F(PlotDraw, LegendAtBottomLeftEndsAtTheDataBottom) {
    Line(4);
    m_plot.m_legendPosition = 3;
    Draw();
    // Line height trunc(1.3 t) = 19: the first line's top is 260 - 4 x 19; margin trunc(1.9).
    const auto texts = m_dc.Forms("TextOut");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "TextOut(86,185,\"Curve#1\")"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "TextOut(86,242,\"Curve#4\")"), texts.end());
}

TEST_F(PlotDraw, TheOwnersWordsOnItsDataReplaceTheCurvesLineByLine) {
    Line();
    m_plot.m_y1ScaleType = 2;
    m_plot.m_curves[0].y[0] = -1.0;
    // Lines break at their separators and between words where a line would leave the data area.
    const std::string longLine(40, 'w');
    m_plot.m_dataProblem = "First line\r\n" + longLine + " " + longLine + "\r\nLast";
    Draw();
    const auto texts = m_dc.Forms("TextOut");
    const auto shown = [&](const std::string& text) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
            return t.find("\"" + text + "\")") != std::string::npos;
        });
    };
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "TextOut(93,26,\"First line\")");
    EXPECT_TRUE(shown(longLine)) << "the long line is broken between its two words";
    EXPECT_TRUE(shown("Last"));
    EXPECT_TRUE(m_dc.Forms("Polyline").empty());
}

TEST_F(PlotDraw, NegativeLineWidthsGiveOnePixelStyledPens) {
    Line();
    m_plot.m_curves[0].lineWidth = -2;
    Draw();
    const auto pens = m_dc.Forms("SelectPen");
    EXPECT_NE(std::find(pens.begin(), pens.end(), "SelectPen(Dash,1,0x0000FF)"), pens.end());
}

TEST_F(PlotDraw, MarkersDrawSquaresSizedByTheirFlags) {
    Line();
    m_plot.m_curves[0].markerType = 1;
    m_plot.m_curves[0].flags[5] = 1;
    Draw();
    EXPECT_TRUE(m_dc.Forms("Polyline").empty()) << "markers instead of lines";
    const auto rects = m_dc.Forms("Rectangle");
    // m = trunc(290 / 128) = 2; the flagged point gets type 2 (a circle) of size 4.
    EXPECT_NE(std::find(rects.begin(), rects.end(), "Rectangle(83,258,88,263)"), rects.end());
    const auto ellipses = m_dc.Forms("Ellipse");
    EXPECT_NE(std::find(ellipses.begin(), ellipses.end(), "Ellipse(226,135,235,144)"), ellipses.end());
}

TEST_F(PlotDraw, FallingXSwitchesTheZoomWindowOffForGood) {
    m_plot.m_curveCount = 1;
    m_plot.m_curves[0].pointCount = 3;
    m_plot.AllocateCurves();
    m_plot.m_curves[0].x = {3, 2, 1};
    Draw();
    EXPECT_EQ(m_plot.m_xAscending, 0);
    EXPECT_EQ(m_plot.m_windowActive, 0);
    m_plot.m_curves[0].x = {1, 2, 3};
    Draw();
    EXPECT_EQ(m_plot.m_windowActive, 0) << "the flag only ever goes from 1 to 0";
    EXPECT_EQ(m_dc.Forms("Polyline").size(), 1u) << "the curve still draws";
}

TEST_F(PlotDraw, CursorIsDrawnInNotXorAndErasedAtTheNextMove) {
    Line();
    CxTextBox xBox;
    CxTextBox yBox;
    xBox.m_loaded = yBox.m_loaded = 1;
    m_plot.m_xReadingBox = 0;
    m_plot.m_curveReadingBox[0] = 1;
    Draw();
    std::vector<CxTextBox*> boxes{&xBox, &yBox};
    m_dc.Clear();
    m_plot.DrawCursor(m_dc, boxes, 5.0);
    m_plot.DrawCursor(m_dc, boxes, 6.0);
    EXPECT_EQ(yBox.m_text, "60.000") << "curve value at x = 6";
    // Column trunc((x - 0) / 10 x 290 + 85): 230 then 259; the first is drawn again to erase it.
    EXPECT_EQ(m_dc.Forms("LineTo"),
              (std::vector<std::string>{"LineTo(230,260)", "LineTo(230,260)", "LineTo(259,260)"}));
    const auto rops = m_dc.Forms("SetRop2");
    ASSERT_FALSE(rops.empty());
    EXPECT_EQ(rops.front(), "SetRop2(NotXorPen)");
}

TEST_F(PlotDraw, ContourLevelCrossesACellAtTheInterpolatedPoints) {
    Line();
    m_plot.m_range = {0, 10, 0, 100, 0, 1};
    CxPlot::ContourGrid grid;
    grid.nx = grid.ny = 2;
    grid.z = {0, 0, 1, 1};  // z[i][j]: rising along x only
    grid.levelCount = 1;
    grid.levelBase = 0.5;
    m_plot.m_contour = grid;
    Draw();
    EXPECT_TRUE(HasLine(230, 260, 230, 18)) << "bottom edge to top edge, halfway along x";
    EXPECT_TRUE(m_dc.Forms("Polyline").empty()) << "no curves in contour mode";
}

TEST_F(PlotDraw, ZoomStaysWithinOneTo256AndPickNeedsTenPixels) {
    Line(3);
    Draw();
    for (int i = 0; i < 400; ++i)
        m_plot.Zoom(1200);
    EXPECT_EQ(m_plot.m_zoomFactor, 256.0);
    m_plot.m_zoomFactor = 1.0;
    EXPECT_FALSE(m_plot.Zoom(-120)) << "no zoom below 1";
    EXPECT_EQ(m_plot.m_zoomFactor, 1.0);

    EXPECT_EQ(m_plot.PickPoint({230 + 12, 139}), -1) << "12 pixels from every point";
    EXPECT_EQ(m_plot.PickPoint({230 + 4, 139 + 3}), 5);
}

}  // namespace
