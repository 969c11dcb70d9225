#include "render/phasorcharts.h"

#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

#include "platform/testing/recordingdc.h"

namespace {

using platform::testing::RecordingDc;
using Strings = std::vector<std::string>;
using Complex = std::complex<double>;

const platform::IntRect kRect{0, 0, 500, 300};

TEST(PhasorDiagram, LeaderModeMovesTheCentreLeft) {
    RecordingDc dc;
    DrawPhasorAxes(dc, kRect, 0.0);
    const std::vector<Complex> z{{1, 0}, {-0.5, 0.8}, {-0.5, -0.8}};
    const std::vector<std::string> labels{"Ia", "Ib", "Ic"};
    dc.Clear();
    DrawPhasorDiagram(dc, kRect, platform::Rgb(200, 0, 0), z, labels, -3);
    EXPECT_EQ(dc.Forms("Ellipse"), (Strings{"Ellipse(97,147,104,154)"})) << "centre a fifth from the left";
    EXPECT_EQ(dc.Forms("TextOut").size(), 3u);
    EXPECT_EQ(dc.Forms("LineTo").size(), 6u) << "each arrow with its leader";
    dc.Clear();
    DrawPhasorDiagram(dc, kRect, platform::Rgb(200, 0, 0), z, labels, 3);
    EXPECT_EQ(dc.Forms("Ellipse"), (Strings{"Ellipse(247,147,254,154)"})) << "centre in the middle";
    EXPECT_EQ(dc.Forms("LineTo").size(), 3u) << "no leaders";
    // R = 0.75·150 = 112.5; the largest phasor, z0 = 1, reaches the circle: 250 + 112.5 + 0.5.
    EXPECT_EQ(dc.Forms("LineTo")[0], "LineTo(363,150)");
    dc.Clear();
    DrawPhasorDiagram(dc, kRect, 0, std::vector<Complex>{{0, 0}}, labels, 1);
    DrawPhasorDiagramScaled(dc, kRect, 0, z, labels, 3, 0.0);
    EXPECT_TRUE(dc.Forms().empty()) << "zero magnitude, zero full scale";
}

TEST(PhasorDiagram, StoredShiftMovesTheCentre) {
    RecordingDc dc;
    DrawPhasorAxes(dc, kRect, 0.2);  // 0.2 half-widths = 50 px
    EXPECT_EQ(g_PhasorCentreShift, 0.2);
    EXPECT_EQ(dc.Forms("Ellipse"), (Strings{"Ellipse(187,37,412,262)"}));
    dc.Clear();
    DrawPhasorDiagram(dc, kRect, 0, std::vector<Complex>{{1, 0}}, std::vector<std::string>{"I"}, 1);
    EXPECT_EQ(dc.Forms("Ellipse"), (Strings{"Ellipse(297,147,304,154)"}));
    DrawPhasorAxes(dc, kRect, 0.0);
}

TEST(PhasorArrow, ShortArrowsAreSkipped) {
    RecordingDc dc;
    DrawPhasorArrow(dc, 0, 0, 6, 7, 10, 0, "x");
    DrawWedge(dc, 0, 0, 6, 7, 0.5);
    DrawWedge(dc, 0, 0, 60, 0, 0.005);
    EXPECT_TRUE(dc.Forms().empty());
    DrawPhasorArrow(dc, 0, 0, 100, 0, 10, 0, "x");
    EXPECT_EQ(dc.Forms("TextOut"), (Strings{"TextOut(108,-8,\"x\")"})) << "a 16 × 16 box one height beyond";
    dc.Clear();
    DrawWedge(dc, 0, 0, 100, 0, 0.5);
    EXPECT_EQ(dc.Forms(), (Strings{"Polygon(0,0,88,48,100,0,88,-48)"}));
}

TEST(ThreePhasors, ScaledToEightyPercent) {
    RecordingDc dc;
    DrawThreePhasors(dc, {0, 0, 200, 200}, std::vector<Complex>{{2, 0}, {0, 1}, {0, -2}}, 0,
                     std::vector<std::string>{"a", "b", "c"});
    EXPECT_EQ(dc.Forms("LineTo"), (Strings{"LineTo(180,100)", "LineTo(100,60)", "LineTo(100,180)"}));
}

TEST(AngleDial, LabelsFollowTheScale) {
    for (const auto& [s, low, high] :
         {std::tuple{1.0, "-90.00", "90.00"}, std::tuple{2.0, "-45.00", "45.00"}}) {
        RecordingDc dc;
        DrawAngleDial(dc, kRect, s);
        const Strings texts = dc.Forms("TextOut");
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_NE(texts[0].find(std::string("\"") + low + "\""), std::string::npos) << texts[0];
        EXPECT_NE(texts[1].find(std::string("\"") + high + "\""), std::string::npos) << texts[1];
        EXPECT_EQ(dc.Forms("LineTo").size(), 2u + 11u) << "axes and eleven marks";
    }
}

TEST(HarmonicChart, DecadeLabelsMinorLinesAndBars) {
    RecordingDc dc;
    dc.SetRecordQueries(false);
    const std::vector<double> values{0.0, -1.0, 0.5, -4.0, -0.3};
    DrawHarmonicChart(dc, 0, platform::Rgb(255, 255, 255), {0, 0, 600, 400}, values, 5, 4, 1);
    Strings texts;
    for (const auto& c : dc.Calls()) {
        if (c.name == "TextOut")
            texts.push_back(c.text);
    }
    EXPECT_EQ(texts,
              (Strings{"0.01%", "0.10%", "1.00%", "10.00%", "100.00%", "Harmonic Order", "0", "2", "4"}));
    const std::string all = dc.Text();
    const auto gridPen = all.find("SelectPen(Solid,0,0x646464)");
    const auto decadePen = all.find("SelectPen(Solid,0,0x000000)", gridPen);
    ASSERT_NE(gridPen, std::string::npos);
    int minor = 0;
    for (auto at = all.find("LineTo", gridPen); at < decadePen; at = all.find("LineTo", at + 1))
        ++minor;
    EXPECT_EQ(minor, 8 * 4) << "eight minor lines per decade";
    // Bars only for values below 0.1 and above −4: orders 0, 1 and 4.
    EXPECT_EQ(dc.Forms("Rectangle").size(), 1u + 3u) << "the filled background and three bars";
}

TEST(HarmonicChart, MarginAndBlackBackground) {
    RecordingDc dc;
    DrawHarmonicChart(dc, platform::Rgb(255, 255, 255), 0, {0, 0, 200, 100}, std::vector<double>{0.0}, 1, 2,
                      0);
    // Margin 25 (min/20 = 5 raised): plot (75, 25, 175, 50); 2 decades of 12.5 px.
    EXPECT_NE(dc.Text().find("SelectPen(Solid,0,0xFFFFFF)\nMoveTo(75,50)\nLineTo(175,50)"), std::string::npos)
        << "white decade lines on black";
    EXPECT_NE(dc.Text().find("Rectangle(100,25,150,50)"), std::string::npos)
        << "the 100 % bar: half the slot wide, the full plot high";
    RecordingDc none;
    DrawHarmonicChart(none, 0, 0, {0, 0, 200, 100}, std::vector<double>{0.0}, 1, 0, 0);
    DrawHarmonicBars(none, {0, 0, 100, 100}, std::vector<double>{0.0}, 0, 2);
    EXPECT_TRUE(none.Forms("LineTo").empty()) << "no decades or no orders: no grid and no bars";
}

}  // namespace
