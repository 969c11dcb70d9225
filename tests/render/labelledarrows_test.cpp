#include "render/labelledarrows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/recordingdc.h"

namespace {

using platform::testing::RecordingDc;
using Strings = std::vector<std::string>;

TEST(LabelledArrows, EndLabelBeyondTheTip) {
    RecordingDc dc;  // default font Arial −12: "AB" measures 12 × 12
    DrawArrowWithEndLabel(dc, 0, 0, 100, 0, 0, "AB");
    EXPECT_EQ(dc.Forms(), (Strings{"MoveTo(0,0)", "LineTo(100,0)", "Polygon(100,0,99,0,99,0)",
                                   "GetTextExtent(\"AB\")", "TextOut(102,-6,\"AB\")"}))
        << "size 0: head length 1; the box centred half its diagonal (8.5) beyond the tip";
    dc.Clear();
    DrawArrowWithEndLabel(dc, 5, 5, 5, 5, 10, "AB");
    EXPECT_TRUE(dc.Forms().empty());
}

TEST(LabelledArrows, LeaderOnlyWithALabel) {
    RecordingDc dc;
    DrawArrowLeaderLabel(dc, 0, 0, 30, 40, 100, "", 12);
    EXPECT_EQ(dc.Forms(), (Strings{"MoveTo(0,0)", "LineTo(30,40)", "Polygon(30,40,24,24,16,30)"}))
        << "head length trunc(0.15·100 + 1) = 16: base (20, 27)";
    dc.Clear();
    DrawArrowLeaderLabel(dc, 0, 0, 30, 40, 100, "I1", 12);
    EXPECT_EQ(dc.Forms("LineTo"), (Strings{"LineTo(30,40)", "LineTo(46,40)"})) << "leader to x1 + L/3";
    EXPECT_EQ(dc.Forms("TextOut"), (Strings{"TextOut(52,34,\"I1\")"}));
    EXPECT_EQ(dc.Forms("SelectFont").front(), "SelectFont(\"\",12,0,400,0,0,0,Swiss)");
    dc.Clear();
    DrawArrowLeaderLabel(dc, 0, 0, 0, 0, 100, "I1", 12);
    DrawArrowAlongLabel(dc, 0, 0, 0, 0, 100, "I1", 12);
    DrawArrowAcrossLabel(dc, 0, 0, 0, 0, 100, "I1", 12);
    EXPECT_TRUE(dc.Forms().empty()) << "under one pixel long: nothing";
}

TEST(LabelledArrows, AlongAndAcrossTurnTheText) {
    RecordingDc dc;
    DrawArrowAlongLabel(dc, 0, 100, 0, 0, 10, "V", 10);  // straight up
    EXPECT_EQ(dc.Forms("SelectFont").front(), "SelectFont(\"\",10,0,400,0,0,900,Swiss)");
    EXPECT_EQ(dc.Forms("TextOut"), (Strings{"TextOut(-5,-5,\"V\")"}))
        << "half a height beyond the tip, centred";
    dc.Clear();
    DrawArrowAcrossLabel(dc, 0, 100, 0, 0, 10, "V", 10);
    EXPECT_EQ(dc.Forms("SelectFont").front(), "SelectFont(\"\",10,0,400,0,0,0,Swiss)");
    EXPECT_EQ(dc.Forms("TextOut"), (Strings{"TextOut(-2,-10,\"V\")"}));
}

TEST(LinearDimension, TextReadsLeftToRightCentredOnTheMiddle) {
    RecordingDc dc;
    DrawLinearDimension(dc, {200, 100}, {0, 100}, 10, 12.5, " m");
    EXPECT_EQ(dc.Forms("SelectFont").front(), "SelectFont(\"Times\",16,0,400,0,0,0,Roman)")
        << "height raised to 16, angle 0 although drawn right to left";
    // "12.50 m" is 7 bytes of 8 px: 56 × 16; flipped, the origin is m + 28u + 8n with u = (−1, 0).
    EXPECT_EQ(dc.Forms("TextOut"), (Strings{"TextOut(72,92,\"12.50 m\")"}));
    const Strings polygons = dc.Forms("Polygon");
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(polygons[0], "Polygon(0,100,15,105,15,95)") << "head of length 1.5h = 15 at p2, pointing out";
    EXPECT_EQ(polygons[1], "Polygon(200,100,185,95,185,105)");
    EXPECT_EQ(dc.TextColor(), platform::Rgb(0, 128, 0));
    EXPECT_EQ(dc.CurrentPen(), (platform::Pen{platform::PenStyle::Solid, 0, 0})) << "black pen stays";
}

TEST(LinearDimension, VerticalLinesFlipOnlyUpward) {
    RecordingDc down, up;
    DrawLinearDimension(down, {50, 0}, {50, 200}, 10, 1, "");
    DrawLinearDimension(up, {50, 200}, {50, 0}, 10, 1, "");
    // "1.000" is 40 × 16; downward (θ = −90) the origin is m − 20u − 8n, upward m + 20u + 8n.
    EXPECT_EQ(down.Forms("TextOut"), (Strings{"TextOut(58,80,\"1.000\")"}));
    EXPECT_EQ(up.Forms("TextOut"), (Strings{"TextOut(58,80,\"1.000\")"}))
        << "the same place, reading the same way";
    EXPECT_EQ(down.Forms("SelectFont").front(), up.Forms("SelectFont").front());
}

TEST(LinearDimension, ANarrowSpanPutsTheHeadsOutside) {
    RecordingDc dc;
    DrawLinearDimension(dc, {100, 100}, {150, 100}, 10, 1, "");  // half the span 25 < 40
    EXPECT_EQ(dc.Forms("TextOut"), (Strings{"TextOut(27,92,\"1.000\")"})) << "ends 32.5 px before p1";
    const Strings polygons = dc.Forms("Polygon");
    EXPECT_EQ(polygons[0], "Polygon(150,100,165,105,165,95)") << "tail beyond p2: pointing inward";
    dc.Clear();
    DrawLinearDimension(dc, {7, 7}, {7, 7}, 10, 1, "");
    EXPECT_TRUE(dc.Forms().empty()) << "no direction: nothing drawn";
}

TEST(LabeledDottedLine, GapForTheTextOrAPlainLine) {
    RecordingDc dc;
    DrawLabeledDottedLine(dc, {0, 50}, {200, 50}, "ab", 10, platform::Rgb(0, 0, 255));
    EXPECT_EQ(dc.Forms(), (Strings{"SelectPen(Dot,0,0xFF0000)", "SelectFont(\"Times\",10,0,400,0,0,0,Roman)",
                                   "GetTextExtent(\"ab\")", "SetBkMode(Transparent)",
                                   "SetTextColor(0xFF0000)", "TextOut(95,45,\"ab\")", "MoveTo(0,50)",
                                   "LineTo(94,50)", "MoveTo(106,50)", "LineTo(200,50)",
                                   "SelectFont(\"Arial\",-12,0,400,0,0,0)", "SelectPen(Solid,0,0x000000)"}));
    dc.Clear();
    DrawLabeledDottedLine(dc, {5, 5}, {5, 5}, "ab", 10, 0);
    EXPECT_TRUE(dc.Forms("TextOut").empty());
    EXPECT_EQ(dc.Forms("LineTo"), (Strings{"LineTo(5,5)"}));
}

}  // namespace
