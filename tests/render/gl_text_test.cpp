// Outline and bitmap text of the OpenGL renderer, drawn off screen on OSMesa.
#include <GL/gl.h>
#include <GL/osmesa.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "render/glfontlists.h"
#include "render/glrenderer.h"
#include "tests/render/glscene.h"

namespace {

using gl_test::GlScene;
using gl_test::View;

constexpr int kSize = 200;
constexpr double kHalf = 10.0;  // 10 pixels per metre

/// Extent of the lit pixels in view-plane metres: left, right, bottom, top (NaN-free only when lit).
struct Ink {
    bool any = false;
    double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
};

Ink InkOf(GlScene& scene) {
    const platform::Image image = scene.Pixels();
    Ink ink;
    const double half = 0.5 / scene.PixelsPerMetre();
    for (int py = 0; py < image.height; ++py) {
        for (int px = 0; px < image.width; ++px) {
            if (gl_test::Red(image.Pixel(px, py)) < 0.5)
                continue;
            ink.any = true;
            ink.left = std::min(ink.left, scene.WorldX(px) - half);
            ink.right = std::max(ink.right, scene.WorldX(px) + half);
            ink.bottom = std::min(ink.bottom, scene.WorldY(py) - half);
            ink.top = std::max(ink.top, scene.WorldY(py) + half);
        }
    }
    return ink;
}

class GlText : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_scene.Ready());
        ASSERT_EQ(m_renderer.BuildOutlineFont(nullptr), 1) << "font file: " << GlyphFontFile();
    }
    GlScene m_scene{kSize, kHalf};
    GlRenderer m_renderer;
};

struct WidthCase {
    const char* name;
    std::string text;
    double em;  // Arial's advance widths in units of 1/2048 em, which Liberation Sans shares
};

const WidthCase kWidths[] = {
    {"Empty", "", 0},
    {"Space", " ", 569},
    {"CapitalW", "W", 1933},
    {"MixedWord", "Mi i", 1706 + 455 + 569 + 455},
    {"Digits", "2026", 4 * 1139},
    {"LatinOneAccent", "\xE9", 1139},
    {"Windows1252EnDash", "\x96", 1139},
    {"CodeWithoutAGlyphList", "\xFF", 0},
};

TEST_F(GlText, OutlineWidthsAreTheFontsAdvanceWidths) {
    for (const WidthCase& c : kWidths)
        EXPECT_NEAR(OutlineTextWidth(c.text), c.em / 2048, 1e-4) << c.name;
}

struct AlignmentCase {
    const char* name;
    int alignment;
    double start;  // where the text's pen starts, in widths of the text before the point
};

const AlignmentCase kAlignments[] = {
    {"StartsAtThePoint", -1, 0.0},
    {"Centred", 0, 0.5},
    {"EndsAtThePoint", 1, 1.0},
    {"UnknownAlignmentStartsAtThePoint", 2, 0.0},
};

TEST_F(GlText, AlignedTextInkMatchesTheGlyphMetrics) {
    const std::string text = "HHH";
    const double size = 2.0, width = OutlineTextWidth(text) * size;
    const GlyphMetricsFloat& h = g_OutlineGlyphMetrics['H'];
    for (const AlignmentCase& c : kAlignments) {
        SCOPED_TRACE(c.name);
        m_scene.Begin(View::Top);
        m_renderer.DrawAlignedText3D({1, -1, 0}, 0, 0, size, 0xFFFFFF, text, c.alignment);
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(colour[0] + colour[1] + colour[2], 0.0f) << "leaves the colour black";
        const Ink ink = InkOf(m_scene);
        ASSERT_TRUE(ink.any);
        const double start = 1 - c.start * width, pixel = 1 / m_scene.PixelsPerMetre();
        EXPECT_NEAR(ink.left, start + h.gmfptGlyphOriginX * size, 1.5 * pixel);
        EXPECT_NEAR(ink.right, start + (2 * h.gmfCellIncX + h.gmfptGlyphOriginX + h.gmfBlackBoxX) * size,
                    1.5 * pixel);
        EXPECT_NEAR(ink.bottom, -1 + (h.gmfptGlyphOriginY - h.gmfBlackBoxY) * size, 1.5 * pixel);
        EXPECT_NEAR(ink.top, -1 + h.gmfptGlyphOriginY * size, 1.5 * pixel);
    }
}

TEST_F(GlText, Text3DStandsUprightAndRunsAlongMinusX) {
    // Seen from −y (the side view) the text is mirrored: its first glyph starts at x = 0 and the
    // line runs towards −x; its cap height rises along +z.
    m_scene.Begin(View::Side);
    m_renderer.SetTextColor(0x0000FF);
    m_renderer.DrawText3D(0, 5, 0, 3, "L");
    const GlyphMetricsFloat& l = g_OutlineGlyphMetrics['L'];
    const Ink ink = InkOf(m_scene);
    ASSERT_TRUE(ink.any) << "drawn in the red of the text colour";
    const double pixel = 1 / m_scene.PixelsPerMetre();
    EXPECT_NEAR(ink.right, -l.gmfptGlyphOriginX * 3, 1.5 * pixel);
    EXPECT_NEAR(ink.left, -(l.gmfptGlyphOriginX + l.gmfBlackBoxX) * 3, 1.5 * pixel);
    EXPECT_NEAR(ink.bottom, 0, 1.5 * pixel);
    EXPECT_NEAR(ink.top, l.gmfBlackBoxY * 3, 1.5 * pixel);
}

TEST_F(GlText, CodesWithoutGlyphsAndSwitchedOffTextDrawNothing) {
    m_scene.Begin(View::Top);
    m_renderer.SetTextColor(0xFFFFFF);
    m_renderer.DrawText3D(0, 0, 0, 3, "\xFF");
    EXPECT_FALSE(InkOf(m_scene).any) << "code 255 has no list";

    m_renderer.iOutlineFontBuilt = 0;  // the view switches 3-D text off
    m_scene.Begin(View::Side);
    m_renderer.DrawText3D(0, 0, 0, 3, "L");
    m_renderer.DrawAlignedText3D({0, 0, 0}, 90, 0, 3, 0xFFFFFF, "L", -1);
    EXPECT_FALSE(InkOf(m_scene).any);
}

TEST_F(GlText, FontListsAreDeletedEvenAfterTheViewHidTheText) {
    // The lists used to be deleted only while the flag was set, so a view that had switched 3-D
    // text off left 255 lists behind at destruction.
    ASSERT_TRUE(glIsList(GlRenderer::kOutlineListBase + 'A'));
    m_renderer.iOutlineFontBuilt = 0;
    m_renderer.DeleteFontLists();
    EXPECT_FALSE(glIsList(GlRenderer::kOutlineListBase + 'A'));

    ASSERT_EQ(m_renderer.BuildOutlineFont(nullptr), 1) << "a later build makes them again";
    EXPECT_TRUE(glIsList(GlRenderer::kOutlineListBase + 'A'));
}

TEST_F(GlText, BuildersReleaseTheContextTheyWereGiven) {
    GlRenderer other;
    ASSERT_EQ(other.BuildBitmapFont(&m_scene.Context()), 1);
    EXPECT_EQ(OSMesaGetCurrentContext(), nullptr);
    ASSERT_TRUE(m_scene.Context().MakeCurrent());
    EXPECT_TRUE(glIsList(GlRenderer::kBitmapListBase + 'A'));
    other.DeleteFontLists();
}

TEST_F(GlText, BitmapTextLandsAtItsPixelAndRestoresTheMatrices) {
    ASSERT_EQ(m_renderer.BuildBitmapFont(nullptr), 1);
    m_scene.Begin(View::Top);
    glMatrixMode(GL_PROJECTION);
    GLdouble projection[16], modelview[16], after[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glMatrixMode(GL_MODELVIEW);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glColor3d(1, 1, 1);
    m_renderer.DrawBitmapText(50, 30, kSize, kSize, "HI");

    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW) << "the caller's matrix mode";
    glGetDoublev(GL_MODELVIEW_MATRIX, after);
    EXPECT_TRUE(std::equal(after, after + 16, modelview));
    glMatrixMode(GL_PROJECTION);
    glGetDoublev(GL_PROJECTION_MATRIX, after);
    EXPECT_TRUE(std::equal(after, after + 16, projection));
    glMatrixMode(GL_MODELVIEW);

    // The glyphs stand on pixel row 30 from the bottom and start at column 50 (a pixel of side bearing).
    const platform::Image image = m_scene.Pixels();
    int left = kSize, right = -1, bottom = kSize, top = -1;
    for (int py = 0; py < kSize; ++py)
        for (int px = 0; px < kSize; ++px)
            if (gl_test::Red(image.Pixel(px, py)) > 0.5) {
                const int up = kSize - 1 - py;
                left = std::min(left, px), right = std::max(right, px);
                bottom = std::min(bottom, up), top = std::max(top, up);
            }
    EXPECT_NEAR(left, 51, 1);
    EXPECT_EQ(bottom, 30);
    EXPECT_GT(top, 38) << "capital letters about 11 pixels high";
    EXPECT_LT(top, 45);
    EXPECT_GT(right, 60);
}

}  // namespace
