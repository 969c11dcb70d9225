#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/recordingdc.h"
#include "render/arrows.h"
#include "render/labelplacement.h"
#include "render/textprimitives.h"
#include "render/viewtransform.h"

namespace {

using platform::testing::RecordingDc;
using Strings = std::vector<std::string>;

ViewTransform View100() {
    ViewTransform v;
    v.rcClient = {0, 0, 100, 100};
    v.SetClipRect();
    return v;
}

TEST(ArrowHead, BaseTwoThirdsOfTheLengthWide) {
    RecordingDc dc;
    DrawArrowHead(dc, 0, 0, 10, 0);
    DrawArrowHead(dc, 0, 0, 2, 0);
    DrawArrowHead(dc, 5, 5, 5, -7);
    EXPECT_EQ(dc.Forms(),
              (Strings{"Polygon(10,0,0,-3,0,3)", "Polygon(2,0,0,0,0,0)", "Polygon(5,-7,1,5,9,5)"}));
}

TEST(DimensionArrow, HeadAndTickRoundByAddingAHalf) {
    RecordingDc dc;
    DrawDimensionArrow(dc, 100, 100, 127.5, 100, 1);
    EXPECT_EQ(dc.Forms(), (Strings{"Polygon(128,100,100,90,100,110)", "MoveTo(128,80)", "LineTo(128,120)"}));
    dc.Clear();
    DrawDimensionArrow(dc, 0, 0, 27.5, 0, 0);
    EXPECT_EQ(dc.Forms(), (Strings{"Polygon(28,0,0,-9,0,10)"})) << "−10 + 0.5 truncates toward zero to −9";
}

TEST(ArrowLines, OwnObjectsAndHeadsAtTheEnds) {
    RecordingDc dc;
    DrawDoubleArrowLine(dc, 0, 0, 100, 0, 12, platform::Rgb(0, 150, 0));
    EXPECT_EQ(dc.Forms(),
              (Strings{"SelectPen(Solid,0,0x009600)", "SelectBrush(Solid,0x009600)", "MoveTo(0,0)",
                       "LineTo(100,0)", "Polygon(0,0,12,4,12,-4)", "Polygon(100,0,88,-4,88,4)",
                       "SelectBrush(Solid,0xFFFFFF)", "SelectPen(Solid,0,0x000000)"}));
    dc.Clear();
    DrawArrowLine(dc, 7, 7, 7, 7, 10, 0);
    EXPECT_TRUE(dc.Forms("Polygon").empty()) << "coincident ends: no direction, no head, no division by zero";
}

TEST(TextPrimitives, AlignedTextIsBoldAndAtLeastSixteenHigh) {
    RecordingDc dc;
    DrawTextAligned(dc, 50, 50, 10, platform::Rgb(127, 127, 127), 1, "AB");
    DrawTextAligned(dc, 50, 50, 10, 0, -1, "AB");
    DrawTextAligned(dc, 50, 50, 10, 0, 0, "AB");
    DrawTextAligned(dc, 50, 50, 10, 0, 5, "AB");
    EXPECT_EQ(dc.Forms("SelectFont").front(), "SelectFont(\"Arial\",16,0,700,0,0,0,Swiss)");
    // The recording context measures "AB" in a 16-pixel font as 16 × 16.
    EXPECT_EQ(dc.Forms("TextOut"), (Strings{"TextOut(50,42,\"AB\")", "TextOut(34,42,\"AB\")",
                                            "TextOut(42,42,\"AB\")", "TextOut(50,42,\"AB\")"}));
    EXPECT_EQ(dc.TextColor(), 0u);
    EXPECT_EQ(dc.BkMode(), platform::BackgroundMode::Transparent);
}

TEST(TextPrimitives, CentredAndSerif) {
    RecordingDc dc;
    DrawTextCentred(dc, 50, 50, 10, 0, "ABCD");
    DrawTextSerif(dc, 50, 50, 10, 0, "ABCD");
    EXPECT_EQ(
        dc.Forms("SelectFont"),
        (Strings{"SelectFont(\"Arial\",10,0,400,0,0,0,Swiss)", "SelectFont(\"Arial\",-12,0,400,0,0,0)",
                 "SelectFont(\"Times\",16,0,400,0,0,0,Roman)", "SelectFont(\"Arial\",-12,0,400,0,0,0)"}));
    EXPECT_EQ(dc.Forms("TextOut"), (Strings{"TextOut(40,45,\"ABCD\")", "TextOut(50,50,\"ABCD\")"}));
}

TEST(TextPrimitives, TextAtWritesWithinAThousandPixels) {
    const ViewTransform v = View100();
    RecordingDc dc;
    DrawTextAt(dc, v, -999, 50, "near");
    DrawTextAt(dc, v, -1001, 50, "far");
    DrawTextAt(dc, v, 50.7, 1100, "edge");
    EXPECT_EQ(dc.Forms(), (Strings{"TextOut(-999,50,\"near\")", "TextOut(50,1100,\"edge\")"}));
}

TEST(BundleSymbol, CirclesPerSubConductorCount) {
    RecordingDc dc;
    DrawBundleSymbol(dc, 50, 50, 10, 2, 3, "3x");
    EXPECT_EQ(dc.Forms(), (Strings{"Ellipse(38,42,43,47)", "Ellipse(58,42,63,47)", "Ellipse(48,60,53,65)",
                                   "TextOut(54,54,\"3x\")"}));
    for (int n : {0, 1, 5}) {
        dc.Clear();
        DrawBundleSymbol(dc, 50, 50, 10, 2, n, "");
        EXPECT_EQ(dc.Forms("Ellipse"), (Strings{"Ellipse(48,48,53,53)"})) << n;
    }
}

TEST(PlacedLabels, StackDownwardAndSkipRepeats) {
    const ViewTransform v = View100();
    LabelLayout labels;
    RecordingDc dc;
    labels.DrawPlacedLabel(dc, v, 10, 10, 30, 8, "A");
    labels.DrawPlacedLabel(dc, v, 10, 10, 30, 8, "B");
    labels.DrawPlacedLabel(dc, v, 10, 10, 30, 8, "C");
    labels.DrawPlacedLabel(dc, v, 60, 60, 30, 8, "A");
    labels.DrawPlacedLabel(dc, v, 35, 10, 30, 8, "D");
    labels.DrawPlacedLabel(dc, v, 40, 10, 30, 8, "E");
    EXPECT_EQ(dc.Forms(), (Strings{"TextOut(10,10,\"A\")", "TextOut(10,18,\"B\")", "TextOut(10,26,\"C\")",
                                   "TextOut(35,34,\"D\")", "TextOut(40,10,\"E\")"}))
        << "a repeated text is not written again; D overlaps A, B and C in turn; E only touches A";
    LabelLayout otherPass;
    RecordingDc otherDc;
    otherPass.DrawPlacedLabel(otherDc, v, 10, 10, 30, 8, "B");
    EXPECT_EQ(otherDc.Forms(), (Strings{"TextOut(10,10,\"B\")"})) << "another pass places its labels afresh";
    labels.Reset();
    EXPECT_TRUE(labels.Rects().empty() && labels.Texts().empty());
}

TEST(PlacedLabels, OnePassMayLeaveAnOverlapWithAnEarlierLabel) {
    const ViewTransform v = View100();
    LabelLayout labels;
    RecordingDc dc;
    labels.DrawPlacedLabel(dc, v, 0, 20, 50, 10, "first");
    labels.DrawPlacedLabel(dc, v, 0, 0, 50, 12, "second");
    labels.DrawPlacedLabel(dc, v, 0, 5, 50, 10, "third");
    EXPECT_EQ(dc.Forms().back(), "TextOut(0,12,\"third\")");
    EXPECT_EQ(labels.Rects().back(), (platform::IntRect{0, 12, 50, 22}));
    labels.DrawPlacedLabel(dc, v, 5000, 5, 50, 10, "far");
    EXPECT_EQ(labels.Rects().size(), 3u) << "outside the near area nothing is recorded";
}

}  // namespace
