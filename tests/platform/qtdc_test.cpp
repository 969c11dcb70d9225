#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QWidget>

#include "platform/impl/qtdc.h"
#include "platform/impl/qtfont.h"
#include "platform/impl/qtpictures.h"
#include "tests/platform/qtapplication.h"
#include "tests/platform/rasterimages.h"

namespace {

using namespace platform;

using winkyr_test::kWhite;
using winkyr_test::PaintedBounds;
using winkyr_test::WhiteImage;
constexpr QRgb kBlack = 0xFF000000;

int CountNonWhite(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != kWhite;
    return n;
}

class QtDcTest : public ::testing::Test {
protected:
    void SetUp() override { winkyr_test::TestApplication(); }
};

struct LineCase {
    const char* name;
    IntPoint from;
    IntPoint to;
};
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

const LineCase kLines[] = {
    {"Right", {2, 5}, {12, 5}},        {"Left", {12, 5}, {2, 5}},
    {"Down", {5, 2}, {5, 12}},         {"Up", {5, 12}, {5, 2}},
    {"DownRight", {2, 2}, {12, 12}},   {"UpLeft", {12, 12}, {2, 2}},
    {"SteepUpRight", {4, 13}, {8, 1}}, {"ShallowDownLeft", {13, 4}, {1, 8}},
};

class QtDcLine : public QtDcTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(QtDcLine, LeavesOutTheEndPixelWhateverTheDirection) {
    const LineCase& c = GetParam();
    QImage image = WhiteImage(16, 16);
    {
        QPainter painter(&image);
        QtDc dc(painter);
        dc.MoveTo(c.from.x, c.from.y);
        dc.LineTo(c.to.x, c.to.y);
    }
    EXPECT_EQ(image.pixel(c.from.x, c.from.y), kBlack) << "the start pixel is drawn";
    EXPECT_EQ(image.pixel(c.to.x, c.to.y), kWhite) << "the end pixel is left out";
    const int steps = std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y));
    EXPECT_EQ(CountNonWhite(image), steps) << "one pixel per step along the major axis";
}

INSTANTIATE_TEST_SUITE_P(Directions, QtDcLine, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QtDcTest, LinesReachingFarOffTheDeviceKeepTheirEndRules) {
    QImage image = WhiteImage(16, 16);
    {
        QPainter painter(&image);
        QtDc dc(painter);
        dc.MoveTo(-1000000, 5);
        dc.LineTo(10, 5);
        dc.MoveTo(10, 7);
        dc.LineTo(-1000000, 7);
    }
    EXPECT_EQ(image.pixel(0, 5), kBlack);
    EXPECT_EQ(image.pixel(9, 5), kBlack);
    EXPECT_EQ(image.pixel(10, 5), kWhite) << "end pixel left out";
    EXPECT_EQ(image.pixel(10, 7), kBlack) << "start pixel drawn";
    EXPECT_EQ(image.pixel(0, 7), kBlack);
    EXPECT_EQ(image.pixel(11, 7), kWhite);
}

// A widget that paints through the GDI context, as the program's views do.
class LineWidget : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QtDc dc(painter);
        dc.FillRect({0, 0, width(), height()}, Rgb(255, 255, 255));
        dc.MoveTo(12, 3);
        dc.LineTo(2, 3);
        caps = dc.GetDeviceCaps();
    }

public:
    DeviceCaps caps;
};

TEST_F(QtDcTest, PaintsOnAWidgetWithTheSamePixelRules) {
    LineWidget widget;
    widget.resize(16, 8);
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(12, 3), kBlack);
    EXPECT_EQ(image.pixel(3, 3), kBlack);
    EXPECT_EQ(image.pixel(2, 3), kWhite) << "end pixel left out on a widget too";
    EXPECT_FALSE(widget.caps.isPrinter);
    EXPECT_EQ(widget.caps.horzRes, 16);
}

TEST_F(QtDcTest, RectangleAndEllipseLeaveOutRightAndBottom) {
    QImage image = WhiteImage(40, 20);
    {
        QPainter painter(&image);
        QtDc dc(painter);
        dc.SelectBrush({BrushStyle::Solid, Rgb(255, 0, 0)});
        dc.Rectangle({2, 2, 10, 8});
        dc.Ellipse({12, 2, 22, 12});
        dc.SelectPen({PenStyle::Null});
        dc.Rectangle({25, 2, 33, 8});
    }
    EXPECT_EQ(PaintedBounds(image.copy(0, 0, 11, 20)), QRect(QPoint(2, 2), QPoint(9, 7)));
    EXPECT_EQ(image.pixel(9, 7), kBlack) << "outline on the last pixel inside";
    EXPECT_EQ(image.pixel(5, 5), 0xFFFF0000) << "brush inside";
    EXPECT_EQ(PaintedBounds(image.copy(11, 0, 13, 20)).translated(11, 0),
              QRect(QPoint(12, 2), QPoint(21, 11)));
    // Without a pen the fill stops one pixel short on the right and bottom, as GDI's does.
    EXPECT_EQ(PaintedBounds(image.copy(24, 0, 16, 20)).translated(24, 0),
              QRect(QPoint(25, 2), QPoint(31, 6)));
}

TEST_F(QtDcTest, NotXorShapesDrawnTwiceRestoreTheImage) {
    QImage image(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            image.setPixel(x, y, qRgb(x * 8, y * 8, 128));
    const QImage original = image;
    auto rubberBand = [&image] {
        QPainter painter(&image);
        QtDc dc(painter);
        dc.SetRop2(RasterOp::NotXorPen);
        dc.SelectPen({PenStyle::Solid, 0, Rgb(0, 0, 255)});
        dc.SelectBrush({BrushStyle::Null});
        dc.MoveTo(1, 1);
        dc.LineTo(30, 20);
        dc.Rectangle({4, 4, 28, 28});
    };
    rubberBand();
    const QImage once = image;
    EXPECT_NE(once, original) << "the first pass shows";
    rubberBand();
    EXPECT_EQ(image, original) << "the second pass wipes it out";
    EXPECT_EQ(once.pixel(1, 1), qRgb(255 - 8, 255 - 8, 128));
}

TEST_F(QtDcTest, DashedCosmeticPenFollowsItsPatternAndFillsGapsWhenOpaque) {
    QImage image = WhiteImage(40, 4);
    {
        QPainter painter(&image);
        QtDc dc(painter);
        dc.SelectPen({PenStyle::Dash, 0, Rgb(0, 0, 0)});
        dc.SetBkMode(BackgroundMode::Transparent);
        dc.MoveTo(0, 1);
        dc.LineTo(30, 1);
        dc.SetBkMode(BackgroundMode::Opaque);
        dc.SetBkColor(Rgb(0, 255, 0));
        dc.MoveTo(0, 2);
        dc.LineTo(30, 2);
    }
    EXPECT_EQ(image.pixel(17, 1), kBlack);
    EXPECT_EQ(image.pixel(18, 1), kWhite) << "a cosmetic dash is 18 pixels, then 6 off";
    EXPECT_EQ(image.pixel(24, 1), kBlack);
    EXPECT_EQ(image.pixel(20, 2), 0xFF00FF00) << "opaque gaps take the background colour";
    EXPECT_EQ(image.pixel(30, 2), kWhite) << "end pixel left out";
}

TEST_F(QtDcTest, MinimumPenWidthWidensSolidHairlinesOnly) {
    // A printed page raises one-pixel lines to its line weight; dashed pens keep their pattern.
    QImage image = WhiteImage(40, 40);
    {
        QPainter painter(&image);
        QtDc dc(painter);
        dc.SetMinimumPenWidth(5);
        dc.SelectPen({PenStyle::Solid, 0, Rgb(0, 0, 0)});
        dc.MoveTo(5, 10);
        dc.LineTo(35, 10);
        dc.SelectPen({PenStyle::Dash, 0, Rgb(0, 0, 0)});
        dc.MoveTo(5, 30);
        dc.LineTo(35, 30);
        dc.SetMinimumPenWidth(0);
        dc.SelectPen({PenStyle::Solid, 0, Rgb(0, 0, 0)});
        dc.MoveTo(5, 20);
        dc.LineTo(35, 20);
    }
    const auto column = [&](int x, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            n += image.pixel(x, y) != kWhite;
        return n;
    };
    EXPECT_EQ(column(20, 5, 16), 5) << "the solid hairline five pixels wide";
    EXPECT_EQ(column(10, 25, 36), 1) << "the dashed line as selected";
    EXPECT_EQ(column(20, 16, 25), 1) << "without a minimum, one pixel again";
}

struct ArcCase {
    const char* name;
    ArcDirection direction;
    bool upperHalf;
};
void PrintTo(const ArcCase& c, std::ostream* os) {
    *os << c.name;
}

class QtDcArc : public QtDcTest, public ::testing::WithParamInterface<ArcCase> {};

TEST_P(QtDcArc, RunsFromStartToEndRadialInTheChosenDirection) {
    QImage image = WhiteImage(41, 41);
    {
        QPainter painter(&image);
        QtDc dc(painter);
        dc.SetArcDirection(GetParam().direction);
        // From the right end of the horizontal diameter to its left end.
        dc.Arc({0, 0, 41, 41}, {40, 20}, {0, 20});
    }
    const QRect bounds = PaintedBounds(image);
    ASSERT_FALSE(bounds.isEmpty());
    if (GetParam().upperHalf) {
        EXPECT_LE(bounds.bottom(), 21);
        EXPECT_EQ(bounds.top(), 0);
    } else {
        EXPECT_GE(bounds.top(), 19);
        EXPECT_EQ(bounds.bottom(), 40);
    }
}

const ArcCase kArcs[] = {{"CounterClockwiseGoesOverTheTop", ArcDirection::CounterClockwise, true},
                         {"ClockwiseGoesUnderneath", ArcDirection::Clockwise, false}};
INSTANTIATE_TEST_SUITE_P(Directions, QtDcArc, ::testing::ValuesIn(kArcs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QtDcTest, GouraudTriangleMatchesCornerColoursAndBarycentricCentroid) {
    QImage image = WhiteImage(64, 64);
    const std::array<TriVertex, 3> v{
        {{0, 0, Rgb(255, 0, 0)}, {60, 0, Rgb(0, 255, 0)}, {0, 60, Rgb(0, 0, 255)}}};
    const std::array<std::array<int, 3>, 1> t{{{0, 1, 2}}};
    {
        QPainter painter(&image);
        QtDc dc(painter);
        dc.GradientTriangles(v, t);
    }
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(60, 0), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(0, 60), qRgb(0, 0, 255));
    // At the centroid each corner weighs one third: 255 / 3 = 85.
    EXPECT_EQ(image.pixel(20, 20), qRgb(85, 85, 85));
    // Halfway along the hypotenuse green and blue share equally: 127.5 rounds to 128.
    EXPECT_EQ(image.pixel(30, 30), qRgb(0, 128, 128));
    EXPECT_EQ(image.pixel(40, 40), kWhite) << "outside the triangle";
}

struct AlignCase {
    const char* name;
    unsigned flags;
    bool rightOfX;  // painted entirely right of the reference x (else left of it)
    bool belowY;    // painted entirely below the reference y (else above it)
};
void PrintTo(const AlignCase& c, std::ostream* os) {
    *os << c.name;
}

class QtDcTextAlign : public QtDcTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(QtDcTextAlign, PlacesTheTextAroundTheReferencePoint) {
    QImage image = WhiteImage(200, 100);
    {
        QPainter painter(&image);
        QtDc dc(painter);
        Font font;
        font.height = -20;
        dc.SelectFont(font);
        dc.SetBkMode(BackgroundMode::Transparent);
        dc.SetTextAlign(GetParam().flags);
        dc.TextOut(100, 50, "Wag");
    }
    const QRect b = PaintedBounds(image);
    ASSERT_FALSE(b.isEmpty());
    if (GetParam().rightOfX)
        EXPECT_GE(b.left(), 100);
    else
        EXPECT_LT(b.right(), 100);
    if (GetParam().belowY)
        EXPECT_GE(b.top(), 50);
    else
        EXPECT_LT(b.bottom(), 50);
}

const AlignCase kAligns[] = {
    {"LeftTop", TextAlign::kLeft | TextAlign::kTop, true, true},
    {"RightBottom", TextAlign::kRight | TextAlign::kBottom, false, false},
};
INSTANTIATE_TEST_SUITE_P(Flags, QtDcTextAlign, ::testing::ValuesIn(kAligns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QtDcTest, EscapementRotatesTextCounterClockwiseButNotItsExtent) {
    QImage image = WhiteImage(200, 200);
    IntSize extent;
    {
        QPainter painter(&image);
        QtDc dc(painter);
        Font font;
        font.height = -20;
        font.escapement = 900;
        dc.SelectFont(font);
        dc.SetBkMode(BackgroundMode::Transparent);
        dc.SetTextAlign(TextAlign::kBaseline);
        dc.TextOut(100, 150, "Hello");
        extent = dc.GetTextExtent("Hello");
    }
    const QRect b = PaintedBounds(image);
    EXPECT_GT(b.height(), 2 * b.width()) << "rotated by 90 degrees the text stands upright";
    EXPECT_LE(b.bottom(), 151) << "counter-clockwise: it runs upwards from the reference point";
    EXPECT_LT(b.right(), 101) << "the glyphs lie left of the baseline";
    EXPECT_GT(extent.cx, extent.cy) << "the extent is measured along the baseline";
}

TEST_F(QtDcTest, FontHeightsFollowCharacterAndCellConventions) {
    QImage image = WhiteImage(10, 10);
    QPainter painter(&image);
    QtDc dc(painter);
    Font font;
    font.height = -20;
    dc.SelectFont(font);
    const TextMetrics character = dc.GetTextMetrics();
    // Liberation Sans (metric twin of Arial): ascent 1854 + descent 434 units of 2048 per em, so
    // the cell of a 20-pixel character is 22.3 pixels.
    EXPECT_NEAR(character.height, 22.3, 1.0);
    EXPECT_EQ(character.height - character.internalLeading, 20);
    font.height = 30;
    dc.SelectFont(font);
    EXPECT_NEAR(dc.GetTextMetrics().height, 30, 1) << "a positive height asks for the cell height";
    const IntSize one = dc.GetTextExtent("M");
    EXPECT_EQ(dc.GetTextExtent("MMMM").cx, 4 * one.cx) << "advances add up, no kerning";
    font.height = -20;
    font.width = 6;
    dc.SelectFont(font);
    EXPECT_NEAR(dc.GetTextMetrics().aveCharWidth, 6, 1) << "a positive width is the average character width";
}

TEST_F(QtDcTest, FontHeightsBeyondAnyScreenAreBoundedWithoutOverflow) {
    // The cell height of a text box 16,389 units tall was squared in int arithmetic (signed
    // overflow); heights follow item sizes from form files and may take any int value.
    QImage image = WhiteImage(4, 4);
    for (int height : {50000, 2147483647, -2147483647 - 1, -100000}) {
        Font font;
        font.height = height;
        const QFont qf = MakeQFont(font, &image);
        EXPECT_GE(qf.pixelSize(), 1) << height;
        EXPECT_LE(qf.pixelSize(), kMaxDevicePixels) << height;
    }
}

TEST_F(QtDcTest, ShapesAtTheEndsOfTheIntRangeDrawWithoutOverflow) {
    // A rectangle's width was its right minus its left in int arithmetic, and the ends of a line
    // were stepped by one past them: coordinates at the ends of the int range (a model far off, a
    // deep zoom) overflowed. What lies on the device is drawn as for a shape ending at the edge.
    constexpr int kLow = -2147483647 - 1;
    constexpr int kHigh = 2147483647;
    QImage image = WhiteImage(20, 20);
    {
        QPainter painter(&image);
        QtDc dc(painter);
        dc.SelectPen({PenStyle::Solid, 1, Rgb(0, 0, 0)});
        dc.SelectBrush({BrushStyle::Solid, Rgb(255, 0, 0)});
        dc.SetClipRect(IntRect{kLow, kLow, kHigh, kHigh});
        dc.Rectangle({kLow, kLow, 10, 10});
        dc.Ellipse({kLow, kLow, kHigh, kHigh});
        dc.RoundRect({kLow, 0, kHigh, 5}, kHigh, kLow);
        const IntPoint far[] = {{kLow, kLow}, {kHigh, 18}, {0, kHigh}};
        dc.Polygon(far);
        dc.FillRect({kLow, 12, kHigh, 14}, Rgb(0, 0, 255));
        dc.MoveTo(kLow, 16);
        dc.LineTo(kHigh, 16);
        dc.MoveTo(5, kHigh);
        dc.LineTo(5, kHigh - 3);
    }
    EXPECT_EQ(image.pixel(2, 2), 0xFFFF0000) << "the rectangle's inside on the device is filled";
    EXPECT_EQ(image.pixel(10, 13), 0xFF0000FF);
    EXPECT_EQ(image.pixel(10, 16), 0xFF000000) << "the line across the device is drawn";
}

TEST_F(QtDcTest, BlitsStretchAndLeaveOutTheTransparentColour) {
    Image picture;
    picture.width = 2;
    picture.height = 1;
    picture.pixels = {0xFFFF0000, 0xFFFF00FF};  // red, magenta
    QImage image = WhiteImage(10, 4);
    {
        QPainter painter(&image);
        QtDc dc(painter);
        dc.StretchBlt({0, 0, 4, 2}, picture, {0, 0, 2, 1}, StretchMode::ColorOnColor);
        dc.TransparentBlt({5, 0, 9, 2}, picture, {0, 0, 2, 1}, Rgb(255, 0, 255));
    }
    EXPECT_EQ(image.pixel(1, 1), 0xFFFF0000);
    EXPECT_EQ(image.pixel(3, 1), 0xFFFF00FF);
    EXPECT_EQ(image.pixel(4, 0), kWhite) << "destination right edge excluded";
    EXPECT_EQ(image.pixel(6, 1), 0xFFFF0000);
    EXPECT_EQ(image.pixel(8, 1), kWhite) << "magenta is transparent";
}

TEST_F(QtDcTest, ClipRectangleAndPolygonBoundTheDrawing) {
    QImage image = WhiteImage(20, 20);
    {
        QPainter painter(&image);
        QtDc dc(painter);
        dc.SetClipRect(IntRect{5, 5, 10, 10});
        dc.FillRect({0, 0, 20, 20}, Rgb(0, 0, 0));
        dc.SetClipRect(std::nullopt);
        const std::array<IntPoint, 3> tri{{{12, 0}, {20, 0}, {20, 8}}};
        dc.SetClipPolygon(tri);
        dc.FillRect({10, 0, 20, 10}, Rgb(0, 0, 0));
    }
    EXPECT_EQ(PaintedBounds(image.copy(0, 0, 10, 20)), QRect(5, 5, 5, 5));
    EXPECT_EQ(image.pixel(18, 1), kBlack) << "inside the clip triangle";
    EXPECT_EQ(image.pixel(13, 7), kWhite) << "outside the clip triangle";
}

TEST_F(QtDcTest, AnIntersectedClipNarrowsTheOneKeptAndComesBackWhole) {
    QImage image = WhiteImage(20, 20);
    {
        QPainter painter(&image);
        QtDc dc(painter);
        dc.SetClipRect(IntRect{0, 0, 10, 20});
        dc.SaveClip();
        // Across the kept rectangle: only the part inside both is drawn.
        const std::array<IntPoint, 4> band{{{5, 0}, {15, 0}, {15, 5}, {5, 5}}};
        dc.IntersectClipPolygon(band);
        dc.FillRect({0, 0, 20, 20}, Rgb(0, 0, 0));
        dc.RestoreClip();
        dc.FillRect({0, 15, 20, 20}, Rgb(0, 0, 0));
        // Without a clip the polygon alone clips, and the kept state is no clip at all.
        dc.SetClipRect(std::nullopt);
        dc.SaveClip();
        const std::array<IntPoint, 3> corner{{{12, 8}, {20, 8}, {20, 14}}};
        dc.IntersectClipPolygon(corner);
        dc.RestoreClip();
        dc.FillRect({13, 13, 14, 14}, Rgb(0, 0, 0));
    }
    EXPECT_EQ(PaintedBounds(image.copy(0, 0, 20, 10)), QRect(5, 0, 5, 5)) << "the intersection";
    EXPECT_EQ(PaintedBounds(image.copy(0, 15, 20, 5)), QRect(0, 0, 10, 5)) << "the kept rectangle again";
    EXPECT_EQ(image.pixel(13, 13), kBlack) << "outside the triangle: no clip again";
}

TEST_F(QtDcTest, EdgesLightTheirSidesAsTheStyleSays) {
    QImage image = WhiteImage(48, 12);
    const EdgeStyle styles[] = {EdgeStyle::Raised, EdgeStyle::Sunken, EdgeStyle::Etched, EdgeStyle::Bump};
    {
        QPainter painter(&image);
        QtDc dc(painter);
        for (int i = 0; i < 4; ++i)
            dc.DrawEdge({i * 12, 0, i * 12 + 10, 10}, styles[i], EdgeSides::kRect);
    }
    auto grey = [&](int x, int y) { return qGray(image.pixel(x, y)); };
    struct Expect {
        bool outerLit;  // outer border lighter at top-left than at bottom-right
        bool innerLit;
    };
    const Expect expect[] = {{true, true}, {false, false}, {false, true}, {true, false}};
    for (int i = 0; i < 4; ++i) {
        const int l = i * 12;
        EXPECT_EQ(grey(l, 5) > grey(l + 9, 5), expect[i].outerLit) << "style " << i << " outer";
        EXPECT_EQ(grey(l + 1, 5) > grey(l + 8, 5), expect[i].innerLit) << "style " << i << " inner";
        EXPECT_EQ(image.pixel(l + 10, 5), kWhite) << "right edge excluded";
    }
}

TEST_F(QtDcTest, SvgOutputIsAValidDocumentWithVectorShapes) {
    bool printer = true;
    const std::string doc = PaintSvg(200, 100, [&](Dc& dc) {
        dc.MoveTo(10, 10);
        dc.LineTo(190, 90);
        dc.SelectBrush({BrushStyle::Hatch, Rgb(0, 0, 255), HatchStyle::Cross});
        dc.Ellipse({20, 20, 80, 60});
        dc.TextOut(100, 20, "Caf\xE9");
        printer = dc.GetDeviceCaps().isPrinter;
    });
    QSvgRenderer renderer(QByteArray::fromStdString(doc));
    EXPECT_TRUE(renderer.isValid()) << doc;
    EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 200, 100));
    EXPECT_TRUE(doc.find("<path") != std::string::npos || doc.find("<polyline") != std::string::npos)
        << "shapes stay vectors";
    EXPECT_NE(doc.find("Caf\xC3\xA9"), std::string::npos) << "Windows-1252 text arrives as UTF-8";
    EXPECT_FALSE(printer);
}

TEST_F(QtDcTest, PaintImageFillsTheBackgroundAndKeepsTheDrawing) {
    const Image image = PaintImage(8, 4, Rgb(0, 0, 255), [](Dc& dc) { dc.SetPixel(1, 2, Rgb(255, 255, 0)); });
    ASSERT_EQ(image.width, 8);
    EXPECT_EQ(image.Pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(image.Pixel(1, 2), 0xFFFFFF00u);
    EXPECT_TRUE(PaintImage(0, 4, 0, [](Dc&) {}).IsNull());
}

struct FillCase {
    const char* name;
    PolyFillMode mode;
    bool centreFilled;
};
void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.name;
}

class QtDcFill : public QtDcTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(QtDcFill, PentagramCentreFollowsTheFillMode) {
    // A five-pointed star drawn in one stroke winds twice around its centre.
    const std::array<IntPoint, 5> star{{{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}}};
    const Image image = PaintImage(40, 40, Rgb(255, 255, 255), [&](Dc& dc) {
        dc.SelectPen({PenStyle::Null});
        dc.SelectBrush({BrushStyle::Solid, Rgb(0, 0, 0)});
        dc.SetPolyFillMode(GetParam().mode);
        dc.Polygon(star);
    });
    EXPECT_EQ(image.Pixel(20, 22) == 0xFF000000u, GetParam().centreFilled);
    EXPECT_EQ(image.Pixel(20, 8), 0xFF000000u) << "a point of the star is filled either way";
}

const FillCase kFills[] = {{"AlternateLeavesTheCentre", PolyFillMode::Alternate, false},
                           {"WindingFillsTheCentre", PolyFillMode::Winding, true}};
INSTANTIATE_TEST_SUITE_P(Modes, QtDcFill, ::testing::ValuesIn(kFills),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QtDcTest, HatchGapsTakeTheBackgroundOnlyWhenOpaque) {
    auto hatched = [](BackgroundMode mode) {
        return PaintImage(20, 20, Rgb(255, 255, 255), [mode](Dc& dc) {
            dc.SelectPen({PenStyle::Null});
            dc.SelectBrush({BrushStyle::Hatch, Rgb(0, 0, 0), HatchStyle::Cross});
            dc.SetBkColor(Rgb(0, 255, 0));
            dc.SetBkMode(mode);
            dc.Rectangle({0, 0, 20, 20});
        });
    };
    auto colours = [](const Image& image) {
        std::set<std::uint32_t> seen;
        for (int y = 2; y < 16; ++y)
            for (int x = 2; x < 16; ++x)
                seen.insert(image.Pixel(x, y));
        return seen;
    };
    EXPECT_EQ(colours(hatched(BackgroundMode::Opaque)), (std::set<std::uint32_t>{0xFF000000u, 0xFF00FF00u}));
    EXPECT_EQ(colours(hatched(BackgroundMode::Transparent)),
              (std::set<std::uint32_t>{0xFF000000u, 0xFFFFFFFFu}));
}

struct FaceCase {
    const char* windows;
    const char* family;
};
void PrintTo(const FaceCase& c, std::ostream* os) {
    *os << c.windows;
}

class QtFontFace : public QtDcTest, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(QtFontFace, WindowsFacesResolveToTheirInstalledMetricTwins) {
    Font font;
    font.face = GetParam().windows;
    QImage image = WhiteImage(4, 4);
    EXPECT_EQ(QFontInfo(MakeQFont(font, &image)).family(), QString::fromLatin1(GetParam().family));
}

const FaceCase kFaces[] = {{"Arial", "Liberation Sans"},
                           {"Times New Roman", "Liberation Serif"},
                           {"Courier New", "Liberation Mono"},
                           {"", "Liberation Sans"}};
INSTANTIATE_TEST_SUITE_P(Faces, QtFontFace, ::testing::ValuesIn(kFaces), [](const auto& info) {
    std::string name = info.param.windows;
    std::erase(name, ' ');
    return name.empty() ? std::string("NoFace") : name;
});

}  // namespace
