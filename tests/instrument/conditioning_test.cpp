// Waveform conditioning: the smoothers, the probe attenuators, the windows, channel substitution
// and the channel statistics.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>

#include "instrument/windowfunction.h"
#include "tests/instrument/chainfixture.h"

namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;

class Conditioning : public ChainTest {
protected:
    void SetUp() override {
        ChainTest::SetUp();
        SetUpUnit(42);
    }
};

TEST_F(Conditioning, LinearSmootherSpreadsAnImpulseOverItsSincWeights) {
    // Half-width 2: w = 1, sin(a)/a, sin(2a)/(2a) with a = 3.141592654 / 3, normalised to sum 1.
    const double a = 3.141592654 / 3, w1 = std::sin(a) / a, w2 = std::sin(2 * a) / (2 * a);
    const double sum = 1 + 2 * (w1 + w2);
    std::vector<double> x(2048, 0.0);
    x[100] = 1.0;
    x[0] = 5, x[1] = 6, x[2046] = 7, x[2047] = 8;
    ASSERT_EQ(Daq().LinearSmoothWaveform(x, 2), 1);
    EXPECT_THAT(
        std::vector<double>(x.begin() + 98, x.begin() + 103),
        ElementsAre(DoubleNear(w2 / sum, 1e-16), DoubleNear(w1 / sum, 1e-16), DoubleNear(1 / sum, 1e-16),
                    DoubleNear(w1 / sum, 1e-16), DoubleNear(w2 / sum, 1e-16)));
    EXPECT_NEAR(x[98], 0.118787, 1e-6);
    EXPECT_NEAR(x[100], 0.287275, 1e-6);
    EXPECT_THAT(std::vector<double>({x[0], x[1], x[2046], x[2047]}), ElementsAre(5, 6, 7, 8))
        << "the first and last two samples keep their values";

    EXPECT_EQ(Daq().LinearSmoothWaveform(x, 16), 0) << "half-widths above 15 are refused";
    std::vector<double> shortRecord = {1, 9, 1, 9};
    ASSERT_EQ(Daq().LinearSmoothWaveform(shortRecord, 2), 1);
    EXPECT_THAT(shortRecord, ElementsAre(1, 9, 1, 9)) << "no sample has two neighbours each side";
}

TEST_F(Conditioning, MedianSmootherCopiesTheEndsFromTheirNeighbours) {
    std::vector<double> x = {0, 5, 0, 5, 0};
    ASSERT_EQ(Daq().MedianSmoothWaveform(x), 1);
    EXPECT_THAT(x, ElementsAre(5, 0, 5, 0, 5));
    x = {3, 1, 2, 9, 4};
    ASSERT_EQ(Daq().MedianSmoothWaveform(x), 1);
    EXPECT_THAT(x, ElementsAre(1, 2, 2, 4, 9));
}

TEST_F(Conditioning, FilterCodesPickTheSmoother) {
    for (int code : {0, 1, 4, 7}) {
        Daq().FLG_MED_FILTER = code;
        for (int c = 0; c < Daq().nChannelsAll; ++c) {
            std::fill(Daq().vTime[c].begin(), Daq().vTime[c].end(), 0.0);
            Daq().vTime[c][10] = 1.0;
        }
        ASSERT_EQ(Daq().FilterRawWaveforms(), 1);
        const double expected = code == 1   ? 1.0 / (1 + 2 * std::sin(3.141592654 / 2) / (3.141592654 / 2))
                                : code == 4 ? 0.0
                                            : 1.0;
        for (int c = 0; c < Daq().nChannelsAll; ++c)
            EXPECT_NEAR(Daq().vTime[c][10], expected, 1e-15) << "code " << code << ", channel " << c;
    }
}

TEST_F(Conditioning, AttenuatorsDivideEachHalfOfTheVoltageChannels) {
    for (int c = 0; c < 8; ++c)
        std::fill(Daq().vTime[c].begin(), Daq().vTime[c].end(), 1.0);
    Daq().dProbeAttenuation[0] = 0.5, Daq().dProbeAttenuation[1] = 0.0;
    ASSERT_EQ(Daq().ApplyVoltageProbeAttenuators(), 1);
    EXPECT_EQ(Daq().vTime[0][0], 1.0) << "switched off";
    Daq().VOLTAGE_PROBE_ATTENUATORS = 1;
    ASSERT_EQ(Daq().ApplyVoltageProbeAttenuators(), 1);
    EXPECT_THAT(
        std::vector<double>({Daq().vTime[0][5], Daq().vTime[2][5], Daq().vTime[3][5], Daq().vTime[6][5]}),
        ElementsAre(2, 2, 1, 1))
        << "yellow channels divided by 0.5; a factor of 0 leaves the blue ones; the current stays";
}

struct WindowCase {
    const char* name;
    int code;
    double mean;  ///< analytic mean over a whole period
};

// Means of the weightings over a period: 1 - cos t has mean 1; (1 - cos t)^4 = 16 sin^8(t/2) has
// mean 16 C(8,4) / 2^8 = 4.375; (1 - cos t)^8 has mean 256 C(16,8) / 2^16 = 50.2734375.
const WindowCase kWindows[] = {
    {"Rectangular", 1, 1.0},
    {"Hanning", 2, 1.0},
    {"Blackman", 3, 1.0},
    {"Hanning4", 4, 0.228 * 4.375},
    {"Hanning8", 5, 0.02 * 50.2734375},
    {"UnknownCode", 9, 1.0},
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

class Windows : public ::testing::TestWithParam<WindowCase> {};

TEST_P(Windows, HaveTheirAnalyticMeans) {
    const WindowCase& c = GetParam();
    for (int n : {64, 2048}) {
        const auto w = WindowWeights(c.code, n);
        ASSERT_EQ(w.size(), static_cast<std::size_t>(n));
        // The sampled mean of a trigonometric polynomial of degree below n is its exact mean; the
        // written constant 6.283185308 differs from 2 pi by 5e-10.
        EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.0) / n, c.mean, 1e-8) << n << " samples";
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, Windows, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowShapes, BlackmanIsTheSystemsOwnWeighting) {
    const auto w = WindowWeights(3, 2048);
    EXPECT_NEAR(w[0], 0.0, 1e-15);
    EXPECT_NEAR(w[1024], 1.68, 1e-12) << "2 (0.5 + 0.42 - 0.08) at the middle, not the textbook 1";
}

TEST_F(Conditioning, WindowFollowsTheCaseUnlessTheAutoReportAsksForHanningFour) {
    for (int c = 0; c < 8; ++c)
        std::fill(Daq().vTime[c].begin(), Daq().vTime[c].end(), 2.0);
    Daq().WINDOW_FUNCTION = 2;
    ASSERT_EQ(Daq().ApplyWindowFunction(), 1);
    EXPECT_NEAR(Daq().vWindowed[7][1024], 4.0, 1e-12) << "Hanning: 2 x (1 - cos pi)";
    InstallAcquisitionHooks({{}, {}, {}, [] { return true; }});
    ASSERT_EQ(Daq().ApplyWindowFunction(), 1);
    EXPECT_NEAR(Daq().vWindowed[7][1024], 2.0 * 0.228 * 16, 1e-12) << "Hanning ** 4";
}

TEST_F(Conditioning, SubstitutionsReadTheSavedWaveformsSoTheySwap) {
    for (int c = 0; c < 6; ++c)
        std::fill(Daq().vTime[c].begin(), Daq().vTime[c].end(), c + 1.0);
    Daq().CHAN_SUB_ACTIVE = {2, 1, 0, 1, 0, 0};
    Daq().CHAN_SUB_MULTIPLIER = {1.0, 1.0, 5.0, 0.0, 0.0, 0.0};
    ASSERT_EQ(Daq().ApplyChannelSubstitution(), 1);
    EXPECT_EQ(Daq().bChannelSubstituted, 1);
    EXPECT_THAT(
        std::vector<double>({Daq().vTime[0][9], Daq().vTime[1][9], Daq().vTime[2][9], Daq().vTime[3][9]}),
        ElementsAre(2, 1, 3, 4))
        << "0 and 1 swap; 2 has no source; 3 has no multiplier";
    EXPECT_THAT(Daq().dChannelFactorB, ElementsAre(1, 1, 1, 1, 1, 1));

    Daq().CHAN_SUB_MULTIPLIER = {2.0, 1.0, 0, 0, 0, 0};
    ASSERT_EQ(Daq().ApplyChannelSubstitution(), 1);
    EXPECT_THAT(Daq().dChannelFactorB, ElementsAre(2, 1, 1, 1, 1, 1));
    EXPECT_EQ(Daq().vTime[0][9], 2.0) << "channel 1 (now 1.0) doubled";
}

TEST_F(Conditioning, StatisticsOfASineAndTheReducedHarmonics) {
    // 3 + 2 sin over whole periods: mean 3, RMS sqrt(9 + 2), deviation sqrt(2), extremes 1 and 5.
    const int n = Daq().nspchn;
    for (int c = 0; c < 8; ++c)
        for (int i = 0; i < n; ++i)
            Daq().vTime[c][i] = 3 + 2 * std::sin(2 * std::numbers::pi * 16 * i / n);
    Daq().dReducedDeltaF = 8, Daq().nReducedBins = 31;
    Daq().vTransferReduced[2][8] = {0.0, 0.5};  // 60 Hz lands in bin 8 (7.5 rounded up)
    for (int iteration = 0; iteration < 2; ++iteration)
        ASSERT_EQ(Daq().UpdateChannelStatistics(), 1);
    EXPECT_EQ(Daq().nIterResult, 2);
    const auto& r = Daq().dIterResult;
    const double expected[6] = {std::sqrt(11.0), std::sqrt(2.0), 5, 3, 1, 5};
    for (int row = 0; row < 6; ++row) {
        EXPECT_NEAR(r[0][row][2], 2 * expected[row], 1e-9) << "sum of two iterations, row " << row;
        EXPECT_NEAR(r[1][row][2], expected[row], 1e-9) << "row " << row;
        EXPECT_TRUE(std::isinf(r[2][row][2]));
    }
    EXPECT_DOUBLE_EQ(r[1][6][2], 0.5);
    EXPECT_DOUBLE_EQ(r[2][6][2], std::numbers::pi / 2);
    EXPECT_TRUE(std::isinf(r[0][6][2]));
    EXPECT_TRUE(std::isinf(r[1][11][2])) << "660 Hz lies beyond the 31 reduced bins";
}

}  // namespace
