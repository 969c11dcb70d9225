// Pictures drawn through the Qt drawing context, for the behaviours that only pixels show.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "common/folders.h"
#include "platform/impl/qtdc.h"
#include "render/markers.h"
#include "render/rubberband.h"
#include "render/vectorglyph.h"
#include "render/viewtransform.h"
#include "tests/platform/qtapplication.h"
#include "tests/platform/rasterimages.h"

namespace {

using winkyr_test::kWhite;
using winkyr_test::PaintedBounds;
using winkyr_test::WhiteImage;

// Each test gets the shared test application first, since Qt needs an application object before
// text can be drawn, and the logo holds a text.
class Rendered : public ::testing::Test {
protected:
    void SetUp() override { winkyr_test::TestApplication(); }
};

TEST_F(Rendered, SquareMarkerCoversAsManyPixelsOnEachSide) {
    QImage image = WhiteImage(40, 40);
    {
        // The painter lives in an inner block so that it has ended before the image is examined.
        QPainter painter(&image);
        platform::QtDc dc(painter);
        ViewTransform v;
        v.rcClient = {0, 0, 40, 40};
        v.SetClipRect();
        dc.SelectBrush({platform::BrushStyle::Solid, 0});
        // Both coordinates round to 20, and a reach of 3 on either side gives pixels 17 to 23,
        // which is 7 in each direction.
        DrawSquareMarker(dc, v, 20.2, 19.6, 3);
    }
    EXPECT_EQ(PaintedBounds(image), QRect(17, 17, 7, 7)) << "7 × 7 centred on the anchor pixel (20, 20)";
}

TEST_F(Rendered, RubberBandErasesItselfPixelForPixel) {
    QImage image = WhiteImage(60, 60);
    {
        QPainter painter(&image);
        platform::QtDc dc(painter);
        dc.FillRect({10, 10, 30, 50}, platform::Rgb(0, 90, 200));  // something under the band
    }
    // The copy shares its pixels with the image only until the next painter writes to it, so it
    // keeps the state before the band.
    const QImage before = image;
    {
        QPainter painter(&image);
        platform::QtDc dc(painter);
        const platform::IntPoint anchor{5, 5}, corner{40, 30}, other{50, 52};
        RubberBand rubberBand;
        // Flag 1 starts a band at the anchor, flag 0 moves its free corner, and the null point
        // further down ends it.
        rubberBand.Draw(dc, &anchor, 1);
        rubberBand.Draw(dc, &corner, 0);
        rubberBand.Draw(dc, &other, 0);
        EXPECT_NE(image, before) << "a band is showing";
        rubberBand.Draw(dc, nullptr, 0);
    }
    EXPECT_EQ(image, before) << "moves and the end call leave the picture as it was";
}

TEST_F(Rendered, TitleBlockLogoStaysInsideItsBoxRectangle) {
    const auto logo = LoadVectorGlyphFile(GetFactoryDataDir() + "Ziv_Logo.vic");
    ASSERT_TRUE(logo.has_value());
    QImage image = WhiteImage(300, 120);
    ViewTransform v;
    v.dScale = 2;
    v.dOriginX = 150;
    v.dOriginY = 60;
    {
        QPainter painter(&image);
        platform::QtDc dc(painter);
        render::GlyphDrawState glyphs;
        DrawVectorGlyph(glyphs, dc, *logo, 150, 60, v, 0, 1);
    }
    platform::IntRect box;
    // The box is asked for at world (0, 0), which this view puts at pixel (150, 60), the position
    // the glyph was drawn at.
    VectorGlyphBoxRect(box, *logo, 0, 0, v);
    const QRect painted = PaintedBounds(image);
    ASSERT_FALSE(painted.isEmpty());
    // QRect takes a width and a height here, so the right and bottom of the box count as
    // exclusive.
    EXPECT_TRUE(QRect(box.left, box.top, box.right - box.left, box.bottom - box.top).contains(painted))
        << "painted " << painted.x() << "," << painted.y() << " " << painted.width() << "x"
        << painted.height();
    EXPECT_GE(painted.width(), 230) << "the gradient background spans the box";
    // The gradient runs from light blue at the bottom left to the lighter top right: blue channel
    // stays high, red rises toward the top right.
    const QColor lowLeft = image.pixelColor(40, 90);
    const QColor upRight = image.pixelColor(260, 30);
    EXPECT_GT(lowLeft.blue(), 200);
    EXPECT_LT(lowLeft.red(), upRight.red());
}

}  // namespace
