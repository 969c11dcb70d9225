// The diagnostics drawing kit on an image: grid lines where the divisions are, traces in their
// colours that skip the point on the x minimum, nothing on a control too small, and the texts'
// lines stacked from 60 pixels above the bottom.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "instrument/calibration/diagnplot.h"
#include "instrument/calibration/ui/diagnplotdrawing.h"
#include "tests/platform/qtapplication.h"

namespace {

QImage Black(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

TEST(DiagnPlotDrawing, GridSitsOnTheDivisions) {
    winkyr_test::TestApplication();
    QImage image = Black(220, 170);
    DiagnPlot plot;
    {
        QPainter p(&image);
        DrawDiagnGrid(p, QRect(0, 0, 220, 170), plot);
    }
    EXPECT_EQ(plot.left, 10);
    EXPECT_EQ(plot.right, 210);
    EXPECT_EQ(plot.bottom, 160);
    // Major lines every 40 pixels across, 37.5 down; minor ones a tenth apart, darker.
    EXPECT_EQ(image.pixelColor(50, 100), QColor(128, 128, 128));
    EXPECT_EQ(image.pixelColor(100, 160), QColor(128, 128, 128));
    EXPECT_EQ(image.pixelColor(54, 100), QColor(64, 64, 64));
    EXPECT_EQ(image.pixelColor(52, 101), QColor(0, 0, 0));
}

TEST(DiagnPlotDrawing, TracesSkipThePointOnTheXMinimum) {
    winkyr_test::TestApplication();
    QImage image = Black(220, 170);
    DiagnPlot plot;
    plot.Resize(3);
    plot.x = {0, 1, 2};
    plot.trace1 = {1, 1, 1};  // a flat red line at mid height
    plot.trace2 = {-5, -5, -5};
    plot.xMin = 0, plot.xMax = 2;
    plot.y1Min = 0, plot.y1Max = 2;
    plot.y2Min = -10, plot.y2Max = 10;
    {
        QPainter p(&image);
        DrawDiagnGrid(p, QRect(0, 0, 220, 170), plot);
        DrawDiagnTraces(p, plot);
    }
    // Points 1 and 2 at x 110 and 210; trace 1 at y = 160.5 - 75 x 1, trace 2 at 85.5 + 7.5 x 5.
    EXPECT_EQ(image.pixelColor(150, 85), QColor(255, 0, 0));
    EXPECT_NE(image.pixelColor(40, 85), QColor(255, 0, 0)) << "the first point, on xmin, is not drawn";
    EXPECT_EQ(image.pixelColor(150, 123), QColor(0, 255, 0));
}

TEST(DiagnPlotDrawing, ATinyControlShowsNothing) {
    winkyr_test::TestApplication();
    QImage image = Black(28, 100);
    DiagnPlot plot;
    plot.Resize(2);
    plot.x = {0.5, 1};
    plot.trace1 = plot.trace2 = {0, 1};
    {
        QPainter p(&image);
        DrawDiagnGrid(p, QRect(0, 0, 28, 100), plot);
        DrawDiagnTraces(p, plot);
    }
    EXPECT_EQ(image, Black(28, 100));
}

TEST(DiagnPlotDrawing, TextsStackFromSixtyAboveTheBottom) {
    winkyr_test::TestApplication();
    auto firstRowWith = [](const QImage& image, QColor colour) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == colour)
                    return y;
        return -1;
    };
    DiagnPlot plot;
    plot.left = 10, plot.top = 10, plot.right = 390, plot.bottom = 190;
    plot.text1 = "1.0000 Vrms, 1.414 Vpeak (0)";
    QImage image = Black(400, 200);
    {
        QPainter p(&image);
        DrawDiagnTexts(p, plot);
    }
    const int alone = firstRowWith(image, QColor(255, 0, 0));
    ASSERT_GE(alone, 130);
    EXPECT_LT(alone, 150);
    plot.title = "no signal";
    image = Black(400, 200);
    {
        QPainter p(&image);
        DrawDiagnTexts(p, plot);
    }
    EXPECT_EQ(firstRowWith(image, QColor(255, 0, 0)), alone + 20) << "the title takes the first line";
}

}  // namespace
