#include <gtest/gtest.h>

#include <array>

#include "platform/testing/recordingdc.h"

namespace {

using namespace platform;
using platform::testing::RecordingDc;

TEST(RecordingDc, SelectsReturnThePreviousObjectAndRecordTheExactArguments) {
    RecordingDc dc;
    const Pen red{PenStyle::Dash, 2, Rgb(255, 0, 0)};
    const Pen old = dc.SelectPen(red);
    EXPECT_EQ(old, Pen{}) << "the default pen is the black cosmetic solid pen";
    EXPECT_EQ(dc.SelectPen(Pen{}), red);

    const Brush hatch{BrushStyle::Hatch, Rgb(0, 0, 255), HatchStyle::Cross};
    dc.SelectBrush(hatch);
    EXPECT_EQ(dc.SelectBrush(Brush{BrushStyle::Null}), hatch);

    Font bold;
    bold.weight = 700;
    bold.escapement = 900;
    dc.SelectFont(bold);
    EXPECT_EQ(dc.CurrentFont(), bold);
    EXPECT_EQ(dc.SetTextColor(Rgb(1, 2, 3)), 0x000000u);
    EXPECT_EQ(dc.SetTextColor(0), Rgb(1, 2, 3));
    EXPECT_EQ(dc.SetBkMode(BackgroundMode::Transparent), BackgroundMode::Opaque);
    EXPECT_EQ(dc.SetRop2(RasterOp::NotXorPen), RasterOp::CopyPen);
    EXPECT_EQ(dc.SetTextAlign(TextAlign::kBaseline | TextAlign::kCenter), 0u);

    EXPECT_EQ(
        dc.Forms(),
        (std::vector<std::string>{
            "SelectPen(Dash,2,0x0000FF)", "SelectPen(Solid,0,0x000000)", "SelectBrush(Hatch,0xFF0000,Cross)",
            "SelectBrush(Null,0xFFFFFF)", "SelectFont(\"Arial\",-12,0,700,0,0,900)", "SetTextColor(0x030201)",
            "SetTextColor(0x000000)", "SetBkMode(Transparent)", "SetRop2(NotXorPen)", "SetTextAlign(30)"}));
    EXPECT_EQ(dc.Calls()[0].args, (std::vector<long long>{1, 2, 0x0000FF}));
}

TEST(RecordingDc, RecordsShapesTextAndCurrentPosition) {
    RecordingDc dc;
    EXPECT_EQ(dc.MoveTo(3, 4), (IntPoint{0, 0}));
    dc.LineTo(10, 20);
    EXPECT_EQ(dc.MoveTo(0, 0), (IntPoint{10, 20})) << "LineTo moves the current position";
    const std::array<IntPoint, 3> tri{{{0, 0}, {9, 0}, {0, 9}}};
    dc.Polygon(tri);
    dc.Rectangle({1, 2, 3, 4});
    dc.Pie({0, 0, 10, 10}, {10, 5}, {0, 5});
    const std::array<TriVertex, 3> v{
        {{0, 0, Rgb(255, 0, 0)}, {9, 0, Rgb(0, 255, 0)}, {0, 9, Rgb(0, 0, 255)}}};
    const std::array<std::array<int, 3>, 1> t{{{0, 1, 2}}};
    dc.GradientTriangles(v, t);
    dc.SetClipRect(std::nullopt);
    dc.TextOut(5, 6, "Ab");
    EXPECT_EQ(dc.Text(),
              "MoveTo(3,4)\nLineTo(10,20)\nMoveTo(0,0)\nPolygon(0,0,9,0,0,9)\nRectangle(1,2,3,4)\n"
              "Pie(0,0,10,10,10,5,0,5)\nGradientTriangles(0,0,0x0000FF,9,0,0x00FF00,0,9,0xFF0000|0,1,2)\n"
              "SetClipRect(none)\nTextOut(5,6,\"Ab\")\n");
    EXPECT_EQ(dc.Calls().back().text, "Ab");
    dc.Clear();
    EXPECT_TRUE(dc.Calls().empty());
}

TEST(RecordingDc, MeasuresTextDeterministicallyAndMovesCurrentPositionWithUpdateFlag) {
    RecordingDc dc;
    Font f;
    f.height = -20;
    dc.SelectFont(f);
    EXPECT_EQ(dc.GetTextExtent("abcd"), (IntSize{40, 20}));
    const TextMetrics tm = dc.GetTextMetrics();
    EXPECT_EQ(tm.height, 20);
    EXPECT_EQ(tm.ascent + tm.descent, tm.height);

    dc.SetRecordQueries(false);
    dc.Clear();
    dc.GetTextExtent("x");
    EXPECT_TRUE(dc.Calls().empty()) << "queries can be left out of the record";

    dc.SetTextAlign(TextAlign::kUpdateCp);
    dc.MoveTo(100, 50);
    dc.TextOut(0, 0, "abc");
    EXPECT_EQ(dc.CurrentPosition(), (IntPoint{130, 50}));

    DeviceCaps printer;
    printer.logPixelsX = printer.logPixelsY = 600;
    printer.isPrinter = true;
    dc.SetDeviceCaps(printer);
    EXPECT_EQ(dc.GetDeviceCaps().logPixelsY, 600);
    EXPECT_TRUE(dc.GetDeviceCaps().isPrinter);
}

}  // namespace
