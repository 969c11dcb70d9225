#include "render/markers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/appglobals.h"
#include "platform/testing/recordingdc.h"
#include "render/colorramp.h"
#include "render/elementsymbols.h"
#include "render/rubberband.h"
#include "render/viewtransform.h"

namespace {

using platform::testing::RecordingDc;
using Strings = std::vector<std::string>;

ViewTransform ClippedView(int left, int top, int right, int bottom, double pixelFactor = 1.0) {
    ViewTransform v;
    v.dScale = 1;
    v.dPixelFactor = pixelFactor;
    v.rcClient = {left, top, right, bottom};
    v.SetClipRect();
    return v;
}

TEST(Markers, InsideTestIncludesTheClipBoundary) {
    const ViewTransform v = ClippedView(0, 0, 100, 100);
    RecordingDc dc;
    DrawCircleMarker(dc, v, 100, 50, 3);
    DrawCircleMarker(dc, v, 101, 50, 3);
    DrawCrossMarker(dc, v, 50, -1, 3);
    EXPECT_EQ(dc.Forms(), (Strings{"Ellipse(97,47,104,54)"}));
}

TEST(Markers, SquareTakesPlusHalfAndTheOthersTheNearestPixel) {
    const ViewTransform v = ClippedView(-10, -10, 10, 10);
    RecordingDc dc;
    DrawSquareMarker(dc, v, -2.5, 0, 3);
    DrawCircleMarker(dc, v, -2.5, 0, 3);
    DrawCrossMarker(dc, v, -2.5, 0, 3);
    DrawXMarker(dc, v, -2.5, 0, 3);
    EXPECT_EQ(dc.Forms(), (Strings{"Rectangle(-5,-3,2,4)",  // centred on −2: −2.5 + 0.5 truncates to −2
                                   "Ellipse(-6,-3,1,4)",    // centred on −3: halves away from zero
                                   "MoveTo(-6,0)", "LineTo(1,0)", "MoveTo(-3,-3)", "LineTo(-3,4)",
                                   "MoveTo(-6,-3)", "LineTo(1,4)", "MoveTo(0,-3)", "LineTo(-7,4)"}));
}

TEST(Markers, HalfSizesScaleWithThePixelFactor) {
    RecordingDc dc;
    DrawSquareMarker(dc, ClippedView(0, 0, 100, 100, 1.0), 50, 50, 3);
    DrawSquareMarker(dc, ClippedView(0, 0, 100, 100, 2.5), 50, 50, 3);
    DrawCircleMarker(dc, ClippedView(0, 0, 100, 100, 2.5), 50, 50, 3);
    EXPECT_EQ(dc.Forms(), (Strings{"Rectangle(47,47,54,54)",  // 7 × 7
                                   "Rectangle(43,43,58,58)",  // h = 7: 15 × 15
                                   "Ellipse(42,42,59,59)"}))  // r = 3·2.5 + 0.5 truncated = 8
    ;
}

TEST(Handles, SizesFollowPixelFactorAndZoom) {
    ViewTransform v = ClippedView(0, 0, 100, 100, 2.0);
    RecordingDc dc;
    DrawHandleLarge(dc, v, 10, 10);
    DrawHandleSmall(dc, v, 10, 10);
    DrawCircleHandle(dc, v, 10, 10);
    v.dScale = 0.2;
    DrawScaledHandle(dc, v, 10, 10);  // k = trunc(4·0.2 + 1) = 1, h = 2
    v.dScale = 50;
    DrawScaledHandle(dc, v, 10, 10);  // k capped at 3, h = 6
    EXPECT_EQ(dc.Forms(), (Strings{"Rectangle(0,0,21,21)", "Rectangle(4,4,17,17)", "Ellipse(0,0,21,21)",
                                   "Rectangle(8,8,13,13)", "Rectangle(4,4,17,17)"}));
}

TEST(Outlines, PathsAndCircles) {
    RecordingDc dc;
    DrawSmallSquareOutline(dc, 10, 20);
    EXPECT_EQ(dc.Forms(),
              (Strings{"MoveTo(8,18)", "LineTo(8,22)", "LineTo(12,22)", "LineTo(12,18)", "LineTo(8,18)"}));
    dc.Clear();
    dc.SelectPen({platform::PenStyle::Dot, 0, 0x123456});
    dc.Clear();
    DrawHollowCircle(dc, {10, 10}, 4, platform::Rgb(255, 0, 0));
    DrawCircleAt(dc, 10.2, -3.7, 2.0);
    EXPECT_EQ(dc.Forms(), (Strings{"SelectPen(Solid,0,0x0000FF)", "SelectBrush(Null,0x000000)",
                                   "Ellipse(6,6,14,14)", "SelectPen(Dot,0,0x123456)", "Ellipse(8,-5,13,0)"}));
    EXPECT_EQ(dc.CurrentBrush().style, platform::BrushStyle::Null) << "the hollow brush stays selected";
}

TEST(ThickSegment, TwoOffsetLinesAndEndCircles) {
    const ViewTransform v = ClippedView(0, 0, 200, 200);
    RecordingDc dc;
    DrawThickSegment(dc, 10, 50, 110, 50, 3, v);
    EXPECT_EQ(dc.Forms(), (Strings{"MoveTo(10,47)", "LineTo(110,47)", "MoveTo(10,53)", "LineTo(110,53)",
                                   "Ellipse(7,47,13,53)", "Ellipse(107,47,113,53)"}));
    dc.Clear();
    DrawThickSegment(dc, 20.2, 20.2, 20.8, 20.6, 2, v);
    EXPECT_EQ(dc.Forms(), (Strings{"Ellipse(19,18,23,22)"}))
        << "under a pixel long: one circle at the midpoint";
    dc.Clear();
    DrawThickSegment(dc, -50, -5, 300, -5, 2, v);
    EXPECT_TRUE(dc.Forms().empty());
}

TEST(ConnectorSymbol, RingOnlyForNegativeSize) {
    const ViewTransform v = ClippedView(0, 0, 200, 200);
    RecordingDc dc;
    DrawConnectorSymbol(dc, v, 50, 50, -2.7);
    const Strings ring = dc.Forms();
    dc.Clear();
    DrawConnectorSymbol(dc, v, 50, 50, 2.7);
    const Strings plain = dc.Forms();
    EXPECT_EQ(plain, (Strings{"Rectangle(48,42,53,47)", "Rectangle(48,54,53,59)", "Rectangle(42,48,47,53)",
                              "Rectangle(54,48,59,53)", "Ellipse(46,46,55,55)"}))
        << "d = 2";
    ASSERT_EQ(ring.size(), 6u);
    EXPECT_EQ(ring.back(), "Ellipse(42,42,59,59)");
}

TEST(NodeSymbol, MinimumSizesAndSecondLineAlone) {
    const ViewTransform v = ClippedView(0, 0, 200, 200, 0.25);
    g_SymbolScale = 1.0;
    RecordingDc dc;
    DrawNodeSymbol(dc, v, 50, 50, nullptr, "N2");
    EXPECT_EQ(dc.Forms(), (Strings{"Ellipse(46,46,55,55)", "MoveTo(46,50)", "LineTo(54,50)", "MoveTo(50,46)",
                                   "LineTo(50,54)", "Ellipse(48,48,53,53)", "MoveTo(50,50)", "LineTo(51,50)",
                                   "MoveTo(50,50)", "LineTo(50,51)", "SelectFont(\"\",14,0,700,0,0,0,Swiss)",
                                   "SetBkMode(Transparent)", "TextOut(51,63,\"N2\")",
                                   "SelectFont(\"Arial\",-12,0,400,0,0,0)"}))
        << "r = 4 and font 14 at the minimum; text2 on the second line (trunc(14·0.9 + 51) = 63)";
}

TEST(PigMark, ArcsRunBetweenTheBoxCorners) {
    const ViewTransform v = ClippedView(0, 0, 200, 200);
    RecordingDc dc;
    DrawPigMark(dc, v, 50, 50, 1.0);
    EXPECT_EQ(dc.Forms(), (Strings{"MoveTo(50,50)", "LineTo(57,43)", "Arc(52,42,59,49,58,41,52,49)",
                                   "Arc(52,40,61,49,52,49,60,39)", "MoveTo(59,41)", "LineTo(61,39)",
                                   "Rectangle(48,48,53,53)", "MoveTo(48,48)", "LineTo(52,52)",
                                   "MoveTo(52,48)", "LineTo(48,52)"}));
}

TEST(DirectionTriangle, PointsTowardTheTargetAndRestoresObjects) {
    RecordingDc dc;
    DrawDirectionTriangle(dc, {10, 10}, {40, 10}, 9, platform::Rgb(0, 255, 0));
    EXPECT_EQ(dc.Forms("Polygon"), (Strings{"Polygon(10,7,10,12,18,10)"}))
        << "half-width size/3 across, tip size along; 0.333333 keeps each offset just short of 3 and 9";
    dc.Clear();
    const platform::Pen pen = dc.CurrentPen();
    const platform::Brush brush = dc.CurrentBrush();
    DrawDirectionTriangle(dc, {10, 10}, {10, 10}, 9, platform::Rgb(0, 255, 0));
    EXPECT_TRUE(dc.Forms("Polygon").empty());
    EXPECT_EQ(dc.CurrentPen(), pen);
    EXPECT_EQ(dc.CurrentBrush(), brush);
}

TEST(ZigzagLine, StepsAndEndPoint) {
    const ViewTransform v = ClippedView(0, 0, 500, 500);
    RecordingDc dc;
    DrawZigzagLine(dc, v, 0, 100, 24, 100, 1.0);  // shorter than 32 s: 12 steps, no repeat
    const auto& shortCall = dc.Calls().back();
    EXPECT_EQ(shortCall.args.size(), 2u * 6);
    EXPECT_EQ(dc.Forms().back(), "Polyline(0,100,8,100,10,96,14,104,16,100,24,100)");
    dc.Clear();
    DrawZigzagLine(dc, v, 0, 100, 32, 100, 1.0);  // 16 steps: one repeated section
    EXPECT_EQ(dc.Forms().back(), "Polyline(0,100,8,100,10,96,14,104,18,96,22,104,24,100,32,100)");
    dc.Clear();
    DrawZigzagLine(dc, v, 0, 100, 32, 100, 0.0);
    EXPECT_EQ(dc.Forms().size(), 1u) << "a zero step draws the minimum zigzag instead of dividing by zero";
}

TEST(LightningBolt, SizedShapeMatchesTheFixedOne) {
    RecordingDc fixed, sized;
    DrawLightningBolt(fixed, 100, 100, platform::Rgb(255, 255, 0));
    DrawLightningBoltSized(sized, 100, 100, platform::Rgb(255, 255, 0), 64);
    EXPECT_EQ(fixed.Forms(), sized.Forms());
    EXPECT_EQ(fixed.Forms("Polygon"), (Strings{"Polygon(104,104,112,132,88,96,96,96,88,68,112,104)"}));
    EXPECT_EQ(fixed.CurrentPen(), (platform::Pen{platform::PenStyle::Solid, 0, 0})) << "black pen stays";
}

TEST(ColorRamp, BlueOverGreenToRed) {
    EXPECT_EQ(ColorRamp(0, 3), platform::Rgb(0, 0, 255));
    EXPECT_EQ(ColorRamp(1, 3), platform::Rgb(63, 192, 0));
    EXPECT_EQ(ColorRamp(2, 3), platform::Rgb(255, 0, 0));
    EXPECT_EQ(ColorRamp(1, 5), platform::Rgb(0, 96, 159));
    // Regression: a one-step scale divided zero by zero.
    EXPECT_EQ(ColorRamp(0, 1), platform::Rgb(0, 0, 255));
    EXPECT_EQ(ColorRamp(0, 0), platform::Rgb(0, 0, 255));
}

TEST(RubberBand, EachMoveErasesTheLastBand) {
    RecordingDc dc;
    RubberBand rubberBand;
    const platform::IntPoint anchor{10, 10}, corner{30, 20};
    rubberBand.Draw(dc, &anchor, 1);
    EXPECT_EQ(dc.Forms(), (Strings{"SelectPen(Dash,0,0x000080)", "SetRop2(NotXorPen)",
                                   "SelectPen(Solid,0,0x000000)", "SetRop2(CopyPen)"}));
    const Strings band{"MoveTo(10,10)", "LineTo(10,20)", "LineTo(30,20)", "LineTo(30,10)", "LineTo(10,10)"};
    dc.Clear();
    rubberBand.Draw(dc, &corner, 0);
    EXPECT_EQ(dc.Forms("LineTo").size(), 4u) << "first move: nothing to erase, one band drawn";
    dc.Clear();
    rubberBand.Draw(dc, &corner, 0);
    EXPECT_EQ(dc.Forms("LineTo").size(), 8u) << "the same point again: erased and redrawn";
    dc.Clear();
    rubberBand.Draw(dc, &anchor, 0);
    EXPECT_EQ(dc.Forms("LineTo").size(), 4u) << "a move to the anchor erases and draws none";
    EXPECT_EQ(rubberBand.Corner(), anchor);
    rubberBand.Draw(dc, &corner, 0);
    dc.Clear();
    rubberBand.Draw(dc, nullptr, 0);
    Strings erase = dc.Forms("MoveTo");
    ASSERT_EQ(erase.size(), 1u) << "the end call erases only";
    EXPECT_EQ(rubberBand.Corner(), corner) << "and keeps the corner";
    EXPECT_EQ(dc.Rop2(), platform::RasterOp::CopyPen);
}

}  // namespace
