// The projections of the printed page and of the bitmap copies.

#include <gtest/gtest.h>

#include <string>

#include "editor/printlayout.h"
#include "platform/api/dc.h"
#include "platform/api/printing.h"
#include "tests/editor/editorfixture.h"

namespace {

ViewTransform Window(int width, int height) {
    ViewTransform screen;
    screen.dScale = 10.0;
    screen.dOriginX = 0.5 * width;
    screen.dOriginY = 0.5 * height;
    screen.rcClient = {0, 0, width, height};
    return screen;
}

platform::DeviceCaps Page600() {
    platform::DeviceCaps caps;
    caps.logPixelsX = caps.logPixelsY = 600;
    caps.horzRes = 5100;
    caps.vertRes = 6600;
    caps.horzSizeMm = 216;
    caps.vertSizeMm = 279;
    caps.isPrinter = true;
    return caps;
}

TEST(PrintProjection, LetterAt600DpiWithTheDrawingFrame) {
    const auto print = editor::PrintProjection(Window(800, 400), Page600(), true);
    ASSERT_TRUE(print.has_value());
    // Margins int(600 x 0.3) = 180; the frame takes int(600 x 0.25 + 0.5) = 150 more: T is
    // 4440 x 5940, so k = min(4440 / 800, 5940 / 400) = 5.55.
    EXPECT_EQ(print->rcClient, (platform::IntRect{180, 180, 4920, 6420}));
    EXPECT_DOUBLE_EQ(print->dPixelFactor, 5.55);
    EXPECT_DOUBLE_EQ(print->dScale, 55.5);
    EXPECT_EQ(print->iOutputFlag, 1);
    // The window's centre lands on T's centre.
    EXPECT_DOUBLE_EQ(print->dOriginX, 2550.0);
    EXPECT_DOUBLE_EQ(print->dOriginY, 3300.0);
}

TEST(PrintProjection, WithoutTheFrameTheMarginRectangleIsTheTarget) {
    const auto print = editor::PrintProjection(Window(800, 400), Page600(), false);
    ASSERT_TRUE(print.has_value());
    EXPECT_DOUBLE_EQ(print->dPixelFactor, 4740.0 / 800.0);
}

TEST(PrintProjection, WindowWithoutClientAreaCannotBePrinted) {
    EXPECT_FALSE(editor::PrintProjection(Window(0, 400), Page600(), true).has_value());
}

struct PenCase {
    int dpi;
    int width;
};

// 0.15 mm at the printer's resolution, at least one pixel.
const PenCase kPenCases[] = {{72, 1}, {96, 1}, {300, 2}, {600, 4}, {1200, 7}};

TEST(PrintProjection, PrintedLinesAreFifteenHundredthsOfAMillimetre) {
    for (const PenCase& c : kPenCases)
        EXPECT_EQ(editor::PrintedPenWidth(c.dpi), c.width) << c.dpi << " dpi";
}

TEST(CopyProjection, BitmapIsNTimesTheWindowAndItsBorder) {
    // The screen projection reaches 2 pixels beyond each edge of a W-wide window.
    ViewTransform screen = Window(0, 0);
    screen.rcClient = {-2, -2, 640 + 2, 480 + 2};
    for (const int n : {1, 2, 3}) {
        const ViewTransform copy = editor::CopyProjection(screen, n);
        EXPECT_EQ(copy.rcClient.right - copy.rcClient.left, n * (640 + 2) + 2) << n;
        EXPECT_EQ(copy.rcClient.bottom - copy.rcClient.top, n * (480 + 2) + 2) << n;
        EXPECT_DOUBLE_EQ(copy.dPixelFactor, n);
        EXPECT_EQ(copy.iPenWidth, n);
        // A model point keeps its place in the picture, n times farther from the corner.
        double sx = 0.0;
        double sy = 0.0;
        double cx = 0.0;
        double cy = 0.0;
        screen.ProjectXYZ(3.0, 4.0, 0.0, sx, sy);
        copy.ProjectXYZ(3.0, 4.0, 0.0, cx, cy);
        EXPECT_NEAR(cx, (sx + 2) * n - 2 * n + 2, 1e-9);
        EXPECT_NEAR(cy, (sy + 2) * n - 2 * n + 2, 1e-9);
    }
}

class PrintedPage : public editortest::EditorTest {};

// The story: a wide drawing came out small in the middle of a portrait page.
TEST_F(PrintedPage, TurnsToTheDrawingsShapeUnlessTheUserChose) {
    using platform::PageOrientation;
    view.SetClientSize(800, 600);
    EXPECT_EQ(view.PrintSetup().orientation, PageOrientation::Landscape);
    view.SetClientSize(600, 800);
    EXPECT_EQ(view.PrintSetup().orientation, PageOrientation::Portrait);
    host.pageSetup.orientationChosen = true;
    host.pageSetup.orientation = PageOrientation::Portrait;
    host.pageSetup.paperName = "A4";
    view.SetClientSize(800, 600);
    EXPECT_EQ(view.PrintSetup().orientation, PageOrientation::Portrait) << "Print Setup's choice";
    EXPECT_EQ(view.PrintSetup().paperName, "A4");
}

}  // namespace
