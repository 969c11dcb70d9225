// The displays of the diagnostics window on synthetic blocks: the time window of a red channel
// that never rises through its mid level, a silent green channel in the transfer displays ("no
// signal", never a NaN), switching displays restarts the averages, model 4001 words on the common
// scale, and the vertical ranges of each display.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "instrument/calibration/diagndisplay.h"
#include "instrument/calibration/diagnworker.h"

namespace {

DiagnBlocks SineBlocks(int n, double redAmplitude, double greenAmplitude) {
    DiagnBlocks blocks;
    for (int i = 0; i < n; ++i) {
        const double s = std::sin(2 * std::numbers::pi * 8 * i / n);
        blocks.red.push_back(static_cast<std::int16_t>(std::lround(redAmplitude * s)));
        blocks.green.push_back(static_cast<std::int16_t>(std::lround(greenAmplitude * s)));
    }
    return blocks;
}

TEST(DiagnDisplay, TimeWindowOfARedChannelThatNeverRises) {
    DiagnBlocks blocks;
    for (int i = 0; i < 64; ++i) {
        blocks.red.push_back(static_cast<std::int16_t>(1000 - 10 * i));  // falls all the way
        blocks.green.push_back(static_cast<std::int16_t>(i));
    }
    DiagnDisplay display;
    DiagnPlot plot;
    ASSERT_TRUE(display.Prepare(blocks, plot));
    ASSERT_EQ(plot.points, 32);
    EXPECT_EQ(plot.trace1[0], 1000 - 10 * 32) << "the second half of the block";
    EXPECT_EQ(plot.trace2[31], 63);
    EXPECT_EQ(plot.xMax, 32);
    EXPECT_EQ(plot.hDivisions, 5);
    EXPECT_EQ(plot.vDivisions, 4);
    EXPECT_FALSE(display.Prepare(DiagnBlocks{}, plot)) << "nothing to draw without blocks";
}

TEST(DiagnDisplay, ASilentGreenChannelShowsNoSignal) {
    DiagnDisplay display;
    display.SetMode(DiagnDisplay::kTransferPhase);
    DiagnPlot plot;
    ASSERT_TRUE(display.Prepare(SineBlocks(128, 1000, 0), plot));
    EXPECT_EQ(plot.title, "no signal");
    for (int k = 0; k < plot.points; ++k)
        ASSERT_TRUE(std::isfinite(plot.trace1[static_cast<std::size_t>(k)])) << k;
    ASSERT_TRUE(display.Prepare(SineBlocks(128, 1000, 500), plot));
    EXPECT_TRUE(plot.title.empty());
}

TEST(DiagnDisplay, SwitchingDisplaysRestartsTheAverages) {
    DiagnDisplay display;
    display.SetMode(DiagnDisplay::kTransferMagnitude);
    DiagnPlot plot;
    ASSERT_TRUE(display.SetAverageCount(4));
    display.Prepare(SineBlocks(128, 3000, 1000), plot);
    display.Prepare(SineBlocks(128, 1000, 1000), plot);
    EXPECT_GT(plot.trace1[8], 1.2) << "averaged with the first";
    display.SetMode(DiagnDisplay::kSpectrum);
    display.SetMode(DiagnDisplay::kTransferMagnitude);
    display.Prepare(SineBlocks(128, 1000, 1000), plot);
    EXPECT_NEAR(plot.trace1[8], 1.0, 1e-3) << "the first acquisition after the switch stands alone";
    EXPECT_EQ(plot.trace2[8], plot.trace1[8]);
}

TEST(DiagnDisplay, Model4001WordsOnTheCommonScale) {
    // Full scale 2^23: a word of 1024 with shift 5 is 2^15 counts of 2^23, 128 on the 16-bit scale.
    const std::vector<double> counts = DiagnBlocks::Counts({1024, -1024}, 5);
    EXPECT_DOUBLE_EQ(counts[0], 128.0);
    EXPECT_DOUBLE_EQ(counts[1], -128.0);
    EXPECT_DOUBLE_EQ(DiagnBlocks::Counts({1024}, -1)[0], 1024.0) << "raw counts stay as they are";
}

TEST(DiagnDisplay, RangesFollowTheDisplayAndTheScale) {
    const struct {
        int mode;
        double lo, hi;
    } cases[] = {
        {DiagnDisplay::kTime, -327.68 * 20, 327.68 * 20},
        {DiagnDisplay::kSpectrum, 0, 256 * 327.68 * 20},
        {DiagnDisplay::kTransferMagnitude, 0, 20},
        {DiagnDisplay::kTransferPhase, -36, 36},
    };
    for (const auto& c : cases) {
        DiagnDisplay display;
        display.SetMode(c.mode);
        DiagnPlot plot;
        display.SetRanges(plot, 20, 256);
        EXPECT_DOUBLE_EQ(plot.y1Min, c.lo) << c.mode;
        EXPECT_DOUBLE_EQ(plot.y1Max, c.hi) << c.mode;
        EXPECT_DOUBLE_EQ(plot.y2Max, c.hi) << c.mode;
    }
}

}  // namespace
