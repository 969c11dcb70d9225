/*
 * Drives the vector glyph drawing through a recording context that turns each drawing call into a
 * line of text, then compares those lines with expected ones. A glyph is a run of 16-bit words:
 * the total count, four box words, then records that each open with a type and their own length.
 * Most tests build such words by hand, and others use numbered built-in glyphs or files.
 * Orientation, colour override and gradient switch travel in a draw state passed to the calls,
 * while the detail setting is global. Glyph y points up and screen y down, so expected y values
 * are subtracted from the anchor.
 */
#include "render/vectorglyph.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/folders.h"
#include "platform/testing/recordingdc.h"
#include "render/viewtransform.h"

namespace {

using platform::testing::RecordingDc;
using Strings = std::vector<std::string>;
using Words = std::vector<std::int16_t>;

/// Builds a glyph: the header with the given box, then the records; word 0 counts them all.
Words Glyph(std::initializer_list<Words> records, Words box = {-10, -10, 10, 10}) {
    // Word 0 is a placeholder until the total length is known.
    Words g{0};
    g.insert(g.end(), box.begin(), box.end());
    for (const Words& r : records)
        g.insert(g.end(), r.begin(), r.end());
    // The count includes itself and the four box words, so a glyph with a single two-point line
    // has 5 + 15 = 20 words.
    g[0] = static_cast<std::int16_t>(g.size());
    return g;
}

/// A polyline record through the points, black, of the given pen width.
Words Line(std::initializer_list<std::int16_t> xy, std::int16_t width = 0) {
    const auto n = static_cast<std::int16_t>(xy.size() / 2);
    // The length covers three leading words, 2n coordinates and eight trailing words, so two
    // points give 15. The drawing refuses a polyline whose length breaks this sum.
    Words r{2, static_cast<std::int16_t>(2 * n + 11), n};
    r.insert(r.end(), xy.begin(), xy.end());
    // The pen width is the last but one of the eight trailing words, and the zeros before it make
    // the line black.
    r.insert(r.end(), {0, 0, 0, 0, 0, 0, width, 0});
    return r;
}

// Everything but the scale keeps its default, so positions passed to the drawing calls are plain
// pixels and one glyph unit covers `scale` pixels.
ViewTransform GlyphView(double scale) {
    ViewTransform v;
    v.dScale = scale;
    return v;
}

// Each test starts with a fresh recorder and draw state, but the detail setting outlives a test.
// SetUp therefore switches it on again, and a test may leave it off.
class VectorGlyphTest : public ::testing::Test {
protected:
    void SetUp() override { SetGlyphDetail(1); }
    RecordingDc dc;
    render::GlyphDrawState glyphs;
};

TEST_F(VectorGlyphTest, BuiltInEarthSignHasSevenLinesOneOfThemThick) {
    const VectorGlyph g = LoadVectorGlyphResource(516);
    ASSERT_EQ(g.size(), 110u);
    EXPECT_EQ(g[0], 110);
    EXPECT_EQ((Words{g[1], g[2], g[3], g[4]}), (Words{-10, -15, 7, 1}));
    // Exactly 10 still counts as large enough to keep the pen width of 3; the second drawing at
    // 9.99 falls just below.
    DrawVectorGlyph(glyphs, dc, g, 100, 100, GlyphView(10), 0, 1);
    EXPECT_EQ(dc.Forms("Polyline").size(), 7u);
    EXPECT_EQ(dc.Forms("SelectPen").front(), "SelectPen(Solid,3,0x000000)") << "width kept from 10 px/m";
    // Without clearing, front() would still return the pen of the first drawing.
    dc.Clear();
    DrawVectorGlyph(glyphs, dc, g, 100, 100, GlyphView(9.99), 0, 1);
    EXPECT_EQ(dc.Forms("SelectPen").front(), "SelectPen(Solid,0,0x000000)") << "below 10 px/m one-pixel pens";
    EXPECT_TRUE(LoadVectorGlyphResource(513).empty());
}

TEST_F(VectorGlyphTest, AMisfitRecordStopsTheWalkAndUnknownTypesAreSkipped) {
    Words bad = Line({0, 0, 5, 5});
    bad[1] = 17;  // claims 17 words for two points (needs 15)
    // The two extra words make the claimed length lead exactly to the next record. Only the check
    // of length against point count can stop the walk here, not a landing on stray words.
    bad.insert(bad.end(), {0, 0});
    const Words stops = Glyph({Line({0, 0, 1, 1}), bad, Line({2, 2, 3, 3})});
    DrawVectorGlyph(glyphs, dc, stops, 0, 0, GlyphView(1), 0, 1);
    EXPECT_EQ(dc.Forms("Polyline"), (Strings{"Polyline(0,0,1,0)"})) << "y: int(0.5 − 1) truncates to 0";
    dc.Clear();
    // Types 7 and 9 carry correct lengths of 4 and 3 words, and the walk uses these to step over
    // them to the next line.
    const Words skips = Glyph({Words{7, 4, 1, 1}, Line({0, 0, 1, 1}), Words{9, 3, 0}, Line({2, 2, 3, 3})});
    DrawVectorGlyph(glyphs, dc, skips, 0, 0, GlyphView(1), 0, 1);
    EXPECT_EQ(dc.Forms("Polyline").size(), 2u);
}

TEST_F(VectorGlyphTest, SmallGlyphsBecomeADot) {
    const Words g = Glyph({Line({0, 0, 1, 1})});
    // The dot runs from 50 − d to 50 + d + 1, so d = 3 gives 47 to 54. At 0.5 the line is drawn in
    // full, and its end lies at x = int(50.5 + 0.5) = 51 and y = int(50.5 − 0.5) = 50.
    struct Case {
        double scale;
        const char* drawn;
    } cases[] = {{0.45, "Ellipse(47,47,54,54)"},  // d = trunc(3.15) = 3
                 {0.2, "Ellipse(48,48,53,53)"},   // d = 2, the minimum
                 {0.5, "Polyline(50,50,51,50)"}};
    for (const Case& c : cases) {
        dc.Clear();
        DrawVectorGlyph(glyphs, dc, g, 50, 50, GlyphView(c.scale), 0, 1);
        // The text before the parenthesis names the kind of call, so each case counts only the
        // shape it expects.
        const Strings shapes = dc.Forms(std::string(c.drawn).substr(0, std::string(c.drawn).find('(')));
        ASSERT_EQ(shapes.size(), 1u) << c.scale;
        EXPECT_EQ(shapes[0], c.drawn) << c.scale;
    }
    SetGlyphDetail(0);
    dc.Clear();
    DrawVectorGlyph(glyphs, dc, g, 50, 50, GlyphView(0.2), 0, 1);
    EXPECT_EQ(dc.Forms("Polyline").size(), 1u) << "detail off: always in full";
}

TEST_F(VectorGlyphTest, QuarterTurnAndMirror) {
    const Words g = Glyph({Line({0, 0, 10, 0})});
    // The last argument counts quarter turns and the one after the state mirrors x. The turn takes
    // (10, 0) to (0, 10), which is y = 90 on screen. Each call replaces the whole orientation, so
    // the mirror is gone in the third drawing.
    SetGlyphOrientation(glyphs, 0, 0, 1);
    DrawVectorGlyph(glyphs, dc, g, 100, 100, GlyphView(1), 0, 1);
    SetGlyphOrientation(glyphs, 1, 0, 0);
    DrawVectorGlyph(glyphs, dc, g, 100, 100, GlyphView(1), 0, 1);
    SetGlyphOrientation(glyphs, 0, 0, 7);
    DrawVectorGlyph(glyphs, dc, g, 100, 100, GlyphView(1), 0, 1);
    EXPECT_EQ(dc.Forms("Polyline"),
              (Strings{"Polyline(100,100,100,90)", "Polyline(100,100,90,100)", "Polyline(100,100,110,100)"}))
        << "one turn maps (10, 0) to (0, 10); other turn counts count as none";
}

TEST_F(VectorGlyphTest, TextAlongALineNeverReadsUpsideDown) {
    // Type 6 from (0, 0) to (−10, 0), height 10, font 1, weight 400, the text "Hi".
    const Words text{6, 16, 0, 0, 0, -10, 0, 0, 0, 0, 0, 10, 1, 400, 2, 'H' | ('i' << 8)};
    DrawVectorGlyph(glyphs, dc, Glyph({text}), 50, 50, GlyphView(1), 0, 1);
    // The angle is in tenths of a degree, and taking off a half turn of 1800 leaves 1799 − 1800 =
    // −1.
    EXPECT_EQ(dc.Forms("SelectFont").front(), "SelectFont(\"\",10,0,400,0,0,-1,Roman)")
        << "π·572.96 truncates to 1799 and folds to −1";
    dc.Clear();
    DrawVectorGlyph(glyphs, dc, Glyph({text}), 50, 50, GlyphView(1), 1, 1);
    EXPECT_TRUE(dc.Forms("TextOut").empty()) << "no texts under highlight";
}

TEST_F(VectorGlyphTest, TextIsCentredOnItsAnchor) {
    // Type 5 at (0, 0), height 10 (the recording context measures 10 px per... 5 px per byte).
    const Words text{5, 15, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 700, 2, 'O' | ('K' << 8)};
    // The anchor is the middle of the text, so half the extent is taken off both coordinates: 50 −
    // 5 = 45.
    DrawVectorGlyph(glyphs, dc, Glyph({text}), 50, 50, GlyphView(1), 0, 1);
    EXPECT_EQ(dc.Forms("TextOut"), (Strings{"TextOut(45,45,\"OK\")"}))
        << "extent 10 × 10 centred on (50, 50)";
}

TEST_F(VectorGlyphTest, ColoursByModeHighlightAndOverride) {
    // A filled rectangle: fill red, pen blue, width 0.
    const Words box{3, 15, 0, -2, -2, 2, 2, 255, 0, 0, 0, 0, 255, 0, 1};
    const Words g = Glyph({box});
    // The last two arguments are highlight and colour mode. The first three drawings are normal,
    // colour mode 0 and highlighted.
    DrawVectorGlyph(glyphs, dc, g, 0, 0, GlyphView(1), 0, 1);
    DrawVectorGlyph(glyphs, dc, g, 0, 0, GlyphView(1), 0, 0);
    DrawVectorGlyph(glyphs, dc, g, 0, 0, GlyphView(1), 1, 1);
    // The override is set once but two drawings follow, which shows that it lasts for a single
    // drawing.
    SetGlyphColour(glyphs, platform::Rgb(198, 0, 0));
    DrawVectorGlyph(glyphs, dc, g, 0, 0, GlyphView(1), 0, 1);
    DrawVectorGlyph(glyphs, dc, g, 0, 0, GlyphView(1), 0, 1);
    // Five drawings of one record leave two entries each, so drawing k, counted from 0, is found
    // at index 2k.
    const Strings pens = dc.Forms("SelectPen");
    const Strings brushes = dc.Forms("SelectBrush");
    // Each record selects its pen and brush, then restores the defaults: every other entry.
    EXPECT_EQ(pens[0], "SelectPen(Solid,0,0xFF0000)");
    EXPECT_EQ(brushes[0], "SelectBrush(Solid,0x0000FF)");
    EXPECT_EQ(pens[2], "SelectPen(Solid,0,0x808080)") << "colour mode 0";
    EXPECT_EQ(brushes[2], "SelectBrush(Solid,0xC0C0C0)");
    EXPECT_EQ(pens[4], "SelectPen(Solid,0,0x00C800)") << "highlight";
    EXPECT_EQ(brushes[4], "SelectBrush(Null,0x000000)");
    EXPECT_EQ(pens[6], "SelectPen(Solid,0,0x0000C6)") << "override";
    EXPECT_EQ(brushes[6], "SelectBrush(Solid,0x8080FF)") << "tint of RGB(198, 0, 0) is RGB(255, 128, 128)";
    EXPECT_EQ(pens[8], "SelectPen(Solid,0,0xFF0000)") << "the drawing cleared the override";
    EXPECT_EQ(dc.Forms("Polygon")[0], "Polygon(-1,2,2,2,2,-1,-1,-1)")
        << "origin + 0.5, truncated toward zero";
}

TEST_F(VectorGlyphTest, GradientPolygonsFanIntoTriangles) {
    // Four vertices take 3 + 8 + 12 = 23 words: the leading three, an x and y for each vertex,
    // then red, green and blue for each. The last vertex has 0x1FF in every channel, whose low
    // byte 0xFF gives white.
    const Words grad{8, 23, 4, 0,   0, 10, 0, 10,  10,    0,     10,   255,
                     0, 0,  0, 255, 0, 0,  0, 255, 0x1FF, 0x1FF, 0x1FF};
    // The fan shares vertex 0, so four corners give the triangles 0,1,2 and 0,2,3. A y of 10
    // becomes int(0.5 − 10) = −9.
    DrawVectorGlyph(glyphs, dc, Glyph({grad}), 0, 0, GlyphView(1), 0, 1);
    EXPECT_EQ(dc.Forms(),
              (Strings{"GradientTriangles(0,0,0x0000FF,10,0,0x00FF00,10,-9,0xFF0000,0,-9,0xFFFFFF|0,1,2,"
                       "0,2,3)"}))
        << "only the low byte of each colour word counts";
    dc.Clear();
    DrawVectorGlyph(glyphs, dc, Glyph({grad}), 0, 0, GlyphView(1), 0, 0);
    EXPECT_NE(dc.Text().find("0x7F7F7F"), std::string::npos) << "mid grey in colour mode 0";
    dc.Clear();
    DrawVectorGlyph(glyphs, dc, Glyph({grad}), 0, 0, GlyphView(1), 1, 1);
    EXPECT_EQ(dc.Forms("Polygon"), (Strings{"Polygon(0,0,10,0,10,-9,0,-9)"})) << "outlined under highlight";
}

TEST_F(VectorGlyphTest, GradientsPrintFlatWhenSwitchedOff) {
    // Each channel adds up to 90 or 91 over three vertices, so all of them average 30 (0x1E) and
    // the pen gets half, 15 (0x0F).
    const Words grad{8, 18, 3, 0, 0, 10, 0, 0, 10, 90, 0, 0, 0, 90, 0, 0, 0, 91};
    ViewTransform printing = GlyphView(1);
    printing.iOutputFlag = 1;
    glyphs.gradient = 0;
    DrawVectorGlyph(glyphs, dc, Glyph({grad}), 0, 0, printing, 0, 1);
    // Switched on again for the second drawing below; the forms checked next are already recorded.
    glyphs.gradient = 1;
    EXPECT_EQ(dc.Forms("SelectPen").front(), "SelectPen(Solid,0,0x0F0F0F)")
        << "half the average (30, 30, 30)";
    EXPECT_EQ(dc.Forms("SelectBrush").front(), "SelectBrush(Solid,0x1E1E1E)")
        << "the average, 91 / 3 truncated";
    EXPECT_EQ(dc.Forms("Polygon"), (Strings{"Polygon(0,0,10,0,0,-9)"}));
    dc.Clear();
    DrawVectorGlyph(glyphs, dc, Glyph({grad}), 0, 0, printing, 0, 1);
    EXPECT_EQ(dc.Forms("GradientTriangles").size(), 1u) << "switched on: gradients also on paper";
}

TEST_F(VectorGlyphTest, ArcsFollowTheirEndsAndFilledRecordsAreEllipses) {
    // Box (−10,−10)-(10,10), from (10, 0) to (0, 10): a quarter arc.
    Words arc{1, 19, 0, -10, -10, 10, 10, 10, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0};
    DrawVectorGlyph(glyphs, dc, Glyph({arc}), 50, 50, GlyphView(1), 0, 1);
    // Glyph() copies the words, so changing the flag affects only the next drawing, which ignores
    // the two end points.
    arc[18] = 1;
    DrawVectorGlyph(glyphs, dc, Glyph({arc}), 50, 50, GlyphView(1), 0, 1);
    EXPECT_EQ(dc.Forms("Arc"), (Strings{"Arc(40,40,60,60,60,50,50,40)"}));
    EXPECT_EQ(dc.Forms("Ellipse"), (Strings{"Ellipse(40,40,60,60)"}));
}

TEST_F(VectorGlyphTest, ClaimsBeyondTheWordsPresentAreNotFollowed) {
    // Regression: word counts, lengths and point counts come from the file; none may lead the
    // walk outside the words (ASan watches this test).
    Words g = Glyph({Line({0, 0, 1, 1})});
    // Only 20 words exist, so the walk has to end at the real size after drawing the one line.
    g[0] = 30000;  // more words than present
    DrawVectorGlyph(glyphs, dc, g, 0, 0, GlyphView(1), 0, 1);
    EXPECT_EQ(dc.Forms("Polyline").size(), 1u);
    Words negative = Line({0, 0, 1, 1});
    negative[2] = -3;  // length 2·(−3) + 11 = 5 would fit a negative count
    // The record is cut to the 5 words it claims, so the next one starts where the length says and
    // only the sign of the count is wrong.
    negative.resize(5);
    negative[1] = 5;
    // The length agrees with the count, 5·2 + 3 = 13, so the refusal rests on the number of
    // vertices alone.
    const Words gradient{8, 13, 2, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0};  // two vertices cannot make a polygon
    const Words text{5, 14, 0,  0,  0, 0,   0,
                     0, 0,  10, -4, 0, 400, 9999};  // 9999 characters claimed, none there
    for (const Words& rec : {negative, gradient}) {
        dc.Clear();
        DrawVectorGlyph(glyphs, dc, Glyph({rec, Line({0, 0, 1, 1})}), 0, 0, GlyphView(1), 0, 1);
        EXPECT_TRUE(dc.Forms("Polyline").empty()) << "the misfit stops the walk";
    }
    dc.Clear();
    // Unlike the two records before, this one is still drawn, with an empty text: zero width keeps
    // x at 0 and half the height of 10 gives y = −5.
    DrawVectorGlyph(glyphs, dc, Glyph({text}), 0, 0, GlyphView(1), 0, 1);
    EXPECT_EQ(dc.Forms("TextOut"), (Strings{"TextOut(0,-5,\"\")"}));
    dc.Clear();
    // Two words are shorter than the header and the second glyph has none at all; neither draws a
    // line.
    DrawVectorGlyph(glyphs, dc, Words{3, 1}, 0, 0, GlyphView(1), 0, 1);
    DrawVectorGlyph(glyphs, dc, VectorGlyph{}, 0, 0, GlyphView(1), 0, 1);
    EXPECT_TRUE(dc.Forms("Polyline").empty());
}

TEST_F(VectorGlyphTest, OnLineDrawingConnectsThePins) {
    const VectorGlyph g = LoadVectorGlyphResource(512);
    // The midpoint is (50, 100), so the pins fall on x = 30 and x = 70. Each connector runs from
    // an end of the line inward to its pin.
    DrawVectorGlyphOnLine(glyphs, dc, g, 0, 100, 100, 100, GlyphView(1), 0, 1, platform::Rgb(255, 0, 0));
    const Strings lines = dc.Forms("LineTo");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(dc.Forms("MoveTo"), (Strings{"MoveTo(0,100)", "MoveTo(100,100)"}));
    EXPECT_EQ(lines, (Strings{"LineTo(30,100)", "LineTo(70,100)"})) << "pins at ±20 around the midpoint";
    EXPECT_NE(dc.Text().find("SelectPen(Solid,0,0x0000FF)\nMoveTo(100,100)"), std::string::npos)
        << "the second connector in the connector colour";
    dc.Clear();
    // With this constant as connector colour, and at a scale too small for the glyph, no pen is
    // selected and the segment uses the current one.
    DrawVectorGlyphOnLine(glyphs, dc, g, 0, 100, 100, 100, GlyphView(0.5), 0, 1, kGlyphConnectorCurrentPen);
    EXPECT_EQ(dc.Forms(), (Strings{"MoveTo(0,100)", "LineTo(100,100)"})) << "too small: the plain segment";
    dc.Clear();
    // An empty glyph also falls back to the plain segment, and no pen is selected even though a
    // colour is passed.
    DrawVectorGlyphOnLine(glyphs, dc, VectorGlyph{}, 1, 2, 3, 4, GlyphView(1), 0, 1, 0);
    EXPECT_EQ(dc.Forms(), (Strings{"MoveTo(1,2)", "LineTo(3,4)"}));
}

TEST_F(VectorGlyphTest, BetweenAndSizedScaleToTheirArguments) {
    const VectorGlyph g = LoadVectorGlyphResource(512);  // pins at x = ±20, width 40
    // The first stroke runs from −20 to −12 in glyph units; doubled and moved to the midpoint 40,
    // it spans 0 to 16.
    DrawVectorGlyphBetween(glyphs, dc, g, 0, 0, 80, 0);  // scale 80 / 40 = 2
    EXPECT_EQ(dc.Forms("Polyline").front(), "Polyline(0,0,16,0)");
    dc.Clear();
    DrawVectorGlyphSized(glyphs, dc, g, 0, 0, 37);  // scale 37 / (40 − 3) = 1
    EXPECT_EQ(dc.Forms("Polyline").front(), "Polyline(-19,0,-11,0)") << "int(0.5 − 20) = −19";
    dc.Clear();
    // The box is 3 wide, so the divisor 3 − 3 is zero and nothing may be drawn.
    const Words threeWide = Glyph({Line({0, 0, 1, 1})}, {0, 0, 3, 3});
    DrawVectorGlyphSized(glyphs, dc, threeWide, 0, 0, 37);
    EXPECT_TRUE(dc.Forms().empty()) << "a glyph three units wide has no scale: no division by zero";
}

TEST_F(VectorGlyphTest, PinAndBoxQueries) {
    const VectorGlyph resistor = LoadVectorGlyphResource(512);
    EXPECT_EQ(CountVectorGlyphPins(resistor), 2);
    EXPECT_EQ(VectorGlyphPinSpan(resistor), 40);
    EXPECT_EQ(VectorGlyphPinSpan(LoadVectorGlyphResource(516)), 1) << "no pins";
    // One slot more than there are pins, filled with a marker value: the spare slot must come back
    // as (0, 0).
    std::vector<platform::IntPoint> pins(3, {9, 9});
    SetGlyphOrientation(glyphs, 0, 0, 1);
    ASSERT_EQ(GetVectorGlyphPins(glyphs, resistor, pins), 1);
    EXPECT_EQ(pins, (std::vector<platform::IntPoint>{{0, -20}, {0, 20}, {0, 0}})) << "turned, in glyph units";
    EXPECT_EQ(GetVectorGlyphPins(glyphs, resistor, std::span<platform::IntPoint>{}), 0);
    platform::IntRect box;
    // The box words −10, −15, 7, 1 have y pointing up. The rectangle has it pointing down, so top
    // is −1 and bottom is 15.
    ASSERT_EQ(GetVectorGlyphBox(LoadVectorGlyphResource(516), box), 1);
    EXPECT_EQ(box, (platform::IntRect{-10, -1, 7, 15}));
    EXPECT_EQ(GetVectorGlyphBox(VectorGlyph{}, box), 0);
    ViewTransform v = GlyphView(2);
    v.dGlyphFactor = 1.5;
    // The width of 40 units times scale 2 times factor 1.5 gives 120.
    EXPECT_EQ(VectorGlyphScaledWidth(resistor, v), 120);
    EXPECT_DOUBLE_EQ(VectorGlyphInnerRadius(resistor, v), 15.0);
}

TEST_F(VectorGlyphTest, ScreenRectangles) {
    const VectorGlyph g = LoadVectorGlyphResource(516);  // box (−10, −15, 7, 1)
    ViewTransform v = GlyphView(2);
    v.dOriginX = 100;
    v.dOriginY = 100;
    platform::IntRect r;
    // The edges are truncated and then moved out by one pixel: 120.5 − 15 gives 105 and so 104,
    // 120.5 + 15 gives 135 and so 136.
    VectorGlyphScreenRect(r, g, 10, 5, v);  // centre (120.5, 90.5), m = 15·2·0.5 = 15
    EXPECT_EQ(r, (platform::IntRect{104, 74, 136, 106}));
    // The wide form doubles the reach to 30, so the left edge is int(90.5) − 1 = 89.
    VectorGlyphScreenRectWide(r, g, 10, 5, v);
    EXPECT_EQ(r, (platform::IntRect{89, 59, 151, 121}));
    // This one follows the real box instead of a square: left is int(120.5 − 20) − 1 = 99 and
    // right is int(120.5 + 14) + 1 = 135.
    VectorGlyphBoxRect(r, g, 10, 5, v);
    EXPECT_EQ(r, (platform::IntRect{99, 87, 135, 121}));
    VectorGlyphBoxRect(r, VectorGlyph{}, 100000, 5, v);
    EXPECT_EQ(r, (platform::IntRect{31999, 89, 32001, 91})) << "clamped to 32000";
}

// Gives each test an empty working folder for glyph files. The process id in its name keeps test
// processes that run at the same time apart.
class GlyphFiles : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() / ("glyphfiles-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string Write(const std::string& name, const std::vector<char>& bytes) {
        const std::filesystem::path p = m_dir / name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }
    std::filesystem::path m_dir;
};

TEST_F(GlyphFiles, LoaderReadsWholeWordsOfTheRealSize) {
    EXPECT_FALSE(LoadVectorGlyphFile((m_dir / "missing.vic").string()).has_value());
    // Bytes pair up with the low one first, so seven bytes give 1, 2, 3 and the last byte has no
    // partner.
    const auto seven = LoadVectorGlyphFile(Write("seven.vic", {1, 0, 2, 0, 3, 0, 4}));
    ASSERT_TRUE(seven.has_value());
    EXPECT_EQ(*seven, (Words{1, 2, 3})) << "a trailing odd byte is not read";
    // Regression: the length was taken as a signed 16-bit number, so 32 KB and more read nothing.
    std::vector<char> big(40000, 0);
    const Words g = Glyph({Line({0, 0, 1, 1})});
    // A valid glyph of 20 words sits at the front and zeros fill the rest, 40000 / 2 = 20000 words
    // in all.
    std::memcpy(big.data(), g.data(), g.size() * 2);
    const auto loaded = LoadVectorGlyphFile(Write("big.vic", big));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->size(), 20000u);
    EXPECT_EQ((*loaded)[0], g[0]);
    // Relies on seven.vic written above, as only the letter case of the name differs.
    const auto anyCase = LoadVectorGlyphFile((m_dir / "SEVEN.VIC").string());
    ASSERT_TRUE(anyCase.has_value()) << "found without regard to letter case";
}

TEST(TitleBlockLogo, InstalledLogoLoadsAndDrawsInFull) {
    const auto logo = LoadVectorGlyphFile(GetFactoryDataDir() + "Ziv_Logo.vic");
    ASSERT_TRUE(logo.has_value()) << GetFactoryDataDir();
    // Stops here if the header is incomplete, before word 0 is read.
    ASSERT_GE(logo->size(), 5u);
    EXPECT_EQ(static_cast<std::size_t>((*logo)[0]), logo->size()) << "the word count matches the file";
    RecordingDc dc;
    render::GlyphDrawState glyphs;
    // At scale 0.1 the logo could shrink to a dot, so detail is off for this drawing. There is no
    // fixture to reset it, so the test switches it on again itself.
    SetGlyphDetail(0);
    DrawVectorGlyph(glyphs, dc, *logo, 200, 100, GlyphView(0.1), 0, 1);
    SetGlyphDetail(1);
    EXPECT_EQ(dc.Forms("GradientTriangles").size(), 1u);
    EXPECT_EQ(dc.Forms("TextOut").size(), 1u);
    EXPECT_GE(dc.Forms("Polyline").size(), 1u);
}

}  // namespace
