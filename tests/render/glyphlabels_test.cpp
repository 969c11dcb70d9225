#include "render/glyphlabels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/appdefaults.h"
#include "platform/testing/recordingdc.h"
#include "render/vectorglyph.h"
#include "render/viewtransform.h"

namespace {

using platform::testing::RecordingDc;
using Strings = std::vector<std::string>;
using Labels = std::array<std::string, 4>;

ViewTransform LabelView(double scale) {
    ViewTransform v;
    v.dScale = scale;
    return v;
}

/// Draws the two-pin resistor on a horizontal line so that the drawing state holds two pins.
void DrawResistor(render::GlyphDrawState& glyphs, double scale) {
    RecordingDc scratch;
    ResetGlyphOrientation(glyphs);
    SetGlyphDetail(1);
    DrawVectorGlyphOnLine(glyphs, scratch, LoadVectorGlyphResource(512), 0, 100, 100, 100, LabelView(scale),
                          0, 1, kGlyphConnectorCurrentPen);
}

TEST(ConnectGlyphPins, NeedsTwoPinsAndClearsTheOverride) {
    render::GlyphDrawState glyphs;
    RecordingDc dc;
    DrawResistor(glyphs, 1);
    ConnectGlyphPins(glyphs, dc, 0, 90, 100, 90, 0, -10);
    EXPECT_EQ(dc.Forms(), (Strings{"MoveTo(0,90)", "LineTo(30,90)", "MoveTo(100,90)", "LineTo(70,90)"}));

    // After a glyph with one pin nothing is drawn, but the override is still cleared.
    dc.Clear();
    const std::vector<std::int16_t> onePin{12, -5, -5, 5, 5, 4, 7, 0, 0, 0, 0, 0};
    DrawVectorGlyph(glyphs, dc, onePin, 10, 10, LabelView(1), 0, 1);
    SetGlyphColour(glyphs, platform::Rgb(0, 0, 255));
    dc.Clear();
    ConnectGlyphPins(glyphs, dc, 0, 0, 10, 10, 0, 0);
    EXPECT_TRUE(dc.Forms().empty());
    const std::vector<std::int16_t> box{20, -5, -5, 5, 5, 3, 15, 0, -1, -1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    DrawVectorGlyph(glyphs, dc, box, 10, 10, LabelView(1), 0, 1);
    EXPECT_EQ(dc.Forms("SelectPen").front(), "SelectPen(Solid,0,0x000000)") << "override gone";

    // Coinciding points leave the override alone.
    SetGlyphColour(glyphs, platform::Rgb(0, 0, 255));
    ConnectGlyphPins(glyphs, dc, 5, 5, 5, 5, 0, 0);
    dc.Clear();
    DrawVectorGlyph(glyphs, dc, box, 10, 10, LabelView(1), 0, 1);
    EXPECT_EQ(dc.Forms("SelectPen").front(), "SelectPen(Solid,0,0xFF0000)");
}

TEST(GlyphCaption, DrawnOnlyAboveFivePixels) {
    render::GlyphDrawState glyphs;
    RecordingDc dc;
    DrawResistor(glyphs, 1);
    DrawGlyphCaption(glyphs, dc, "R1", LabelView(0.5), 4);  // int(7.5·0.5) = 3
    EXPECT_TRUE(dc.Forms().empty());
    DrawGlyphCaption(glyphs, dc, "R1", LabelView(1), 4);  // 7
    EXPECT_EQ(dc.Forms(), (Strings{"SelectFont(\"Arial\",7,0,400,0,0,0,Swiss)", "SetBkMode(Transparent)",
                                   "SetTextColor(0x000000)", "TextOut(54,100,\"R1\")",
                                   "SelectFont(\"Arial\",-12,0,400,0,0,0)"}))
        << "at the glyph origin (50.5, 100.5) shifted by 4, truncated";
    dc.Clear();
    DrawGlyphCaption(glyphs, dc, "", LabelView(1), 4);
    EXPECT_TRUE(dc.Forms().empty());
}

TEST(GlyphLabel, CentredAboveThePins) {
    render::GlyphDrawState glyphs;
    RecordingDc dc;
    DrawResistor(glyphs, 1);
    DrawGlyphLabel(glyphs, dc, "10R", LabelView(1));
    // Box y max 5, h = 7: D = (5 + 7 + 5)·2 = 34; text 3·3 = 9 wide (recording measure: h/2 per byte).
    EXPECT_EQ(dc.Forms("TextOut"), (Strings{"TextOut(45,83,\"10R\")"}));
}

TEST(ConnectionLabels, OffsetsSkipEmptyStringsAndKeepPositionColours) {
    g_GlyphLabelColors[0] = platform::Rgb(1, 0, 0);
    g_GlyphLabelColors[1] = platform::Rgb(2, 0, 0);
    g_GlyphLabelColors[2] = platform::Rgb(3, 0, 0);
    RecordingDc dc;
    // Scale 1.25 gives the label height int(100·0.08·1.25) = 10.
    DrawConnectionLabels(dc, Labels{"a", "b", "c", ""}, 0, 100, 200, 100, LabelView(1.25));
    // Right-aligned ending at (190, 100); each 1 byte → 5 wide, 10 high; offsets 14, 5, −5.
    EXPECT_EQ(dc.Forms("TextOut"),
              (Strings{"TextOut(185,81,\"a\")", "TextOut(185,90,\"b\")", "TextOut(185,100,\"c\")"}));
    EXPECT_EQ(dc.Forms("SetTextColor"),
              (Strings{"SetTextColor(0x000001)", "SetTextColor(0x000002)", "SetTextColor(0x000003)"}));
    dc.Clear();
    DrawConnectionLabels(dc, Labels{"", "b", "", "d"}, 0, 100, 200, 100, LabelView(1.25));
    EXPECT_EQ(dc.Forms("TextOut"), (Strings{"TextOut(185,90,\"b\")", "TextOut(185,100,\"d\")"}));
    EXPECT_EQ(dc.Forms("SetTextColor").front(), "SetTextColor(0x000002)") << "the colour of its own position";
    dc.Clear();
    DrawConnectionLabels(dc, Labels{"v", "", "", ""}, 50, 0, 50, 100, LabelView(1.25));
    // Vertical (x1 = x2): left-aligned, direction (cos 0, sin 1), starting 10 px inside the second end
    // at (50, 90); the text reads upward and sits half a height plus its offset to the left.
    EXPECT_EQ(dc.Forms("TextOut"), (Strings{"TextOut(40,90,\"v\")"}));
    EXPECT_EQ(dc.Forms("SelectFont").front(), "SelectFont(\"Times\",10,0,400,0,0,900,Roman)");
    for (auto& c : g_GlyphLabelColors)
        c = platform::Rgb(0, 0, 192);
}

TEST(PinLabels, BesideTheChosenPin) {
    render::GlyphDrawState glyphs;
    RecordingDc dc;
    DrawResistor(glyphs, 1.25);  // pins at (25, 100) and (75, 100)
    DrawGlyphPinLabels(glyphs, dc, Labels{"x", "", "", ""}, 0, 100, 100, 100, LabelView(1.25), 1);
    DrawGlyphPinLabels(glyphs, dc, Labels{"x", "", "", ""}, 0, 100, 100, 100, LabelView(1.25), 2);
    DrawGlyphPinLabels(glyphs, dc, Labels{"x", "", "", ""}, 0, 100, 100, 100, LabelView(1.25), 3);
    DrawGlyphPinLabels(glyphs, dc, Labels{"", "", "", ""}, 0, 100, 100, 100, LabelView(1.25), 1);
    EXPECT_EQ(dc.Forms("TextOut"), (Strings{"TextOut(10,90,\"x\")", "TextOut(85,90,\"x\")"}));
}

TEST(GlyphRecords, IndexedTextAndPinDot) {
    render::GlyphDrawState glyphs;
    RecordingDc dc;
    DrawResistor(glyphs, 1);  // origin (50.5, 100.5), scale pair (1, 0)
    std::vector<std::int16_t> rec{6, 15, 0, 0, 0, 10, 0, 0, 255, 0, 0, 10, 0, 400, 1};
    const std::vector<std::string> names{"zero", "one"};
    EXPECT_EQ(DrawGlyphIndexedText(glyphs, dc, rec, LabelView(1), 2, names), 1);
    EXPECT_EQ(dc.Forms("TextOut"), (Strings{"TextOut(42,95,\"one\")"})) << "15 × 10 centred on (50, 100)";
    EXPECT_EQ(dc.Forms("SetTextColor"), (Strings{"SetTextColor(0x0000FF)"}));
    dc.Clear();
    rec[14] = 2;
    EXPECT_EQ(DrawGlyphIndexedText(glyphs, dc, rec, LabelView(1), 2, names), 1) << "index beyond the list";
    rec[14] = -1;
    EXPECT_EQ(DrawGlyphIndexedText(glyphs, dc, rec, LabelView(1), 2, names), 1) << "negative index";
    EXPECT_TRUE(dc.Forms().empty());
    rec.resize(14);
    EXPECT_EQ(DrawGlyphIndexedText(glyphs, dc, rec, LabelView(1), 2, names), 0);

    const std::vector<std::int16_t> pin{4, 7, 0, 10, 0, 0, 0};
    EXPECT_EQ(DrawGlyphPin(glyphs, dc, pin), 1);
    EXPECT_EQ(dc.Forms("Ellipse"), (Strings{"Ellipse(58,98,63,103)"}));
    EXPECT_EQ(dc.Forms("SelectBrush").front(), "SelectBrush(Solid,0x00C800)");
    EXPECT_EQ(DrawGlyphPin(glyphs, dc, std::vector<std::int16_t>{4, 6, 0, 1, 1, 0}), 0);
}

TEST(ColourRoutines, IndexLevelAndInterpolation) {
    EXPECT_EQ(GlyphColourByIndex(1), platform::Rgb(0, 0, 192));
    EXPECT_EQ(GlyphColourByIndex(2), platform::Rgb(192, 0, 0));
    EXPECT_EQ(GlyphColourByIndex(3), platform::Rgb(0, 0, 0));
    EXPECT_EQ(GlyphColourByIndex(7), platform::Rgb(192, 192, 192));
    EXPECT_EQ(ColourByLevel(199.9), platform::Rgb(0, 0, 0));
    EXPECT_EQ(ColourByLevel(299.9), platform::Rgb(0, 0, 200));
    EXPECT_EQ(ColourByLevel(449), platform::Rgb(0, 192, 192));
    EXPECT_EQ(ColourByLevel(649), platform::Rgb(192, 0, 192));
    EXPECT_EQ(ColourByLevel(650), platform::Rgb(200, 0, 0));
    EXPECT_EQ(InterpolateInt(5, 0, 0, 10, 10), 5);
    EXPECT_EQ(InterpolateInt(3, 2, 7, 4, 7), 3) << "equal x: the mean";
    EXPECT_EQ(InterpolateInt(1, 0, 0, -3, 2), -2) << "−1.5 rounds away from zero";
}

}  // namespace
