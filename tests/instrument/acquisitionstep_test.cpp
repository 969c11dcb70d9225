// The arithmetic of the acquisition step that needs no unit: the tones of the square-wave bridge
// sequence and the automatic gain rule of model 2001.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/instrument/chainfixture.h"

namespace {

TEST_F(ChainTest, SquareWaveToneOfEachIteration) {
    // Bandwidth code 1 (250 Hz) gives fmax 375 Hz; with ten iterations a base frequency of 8 Hz
    // fits below it (tones k + 0.5 times the base), 50 and 60 Hz do not (20, 40, then base steps).
    struct Case {
        double base;
        int iteration;
        double tone;
    };
    SetUpUnit(17);
    Daq().SOURCE_WAVEFORM = 0;
    Daq().NITER_MEAS = 10;
    for (const Case& c : {Case{8, 0, 4}, Case{8, 3, 28}, Case{50, 0, 20}, Case{50, 1, 40}, Case{50, 2, 70},
                          Case{50, 3, 90}, Case{60, 2, 80}, Case{60, 3, 100}}) {
        SCOPED_TRACE(testing::Message() << c.base << " Hz, iteration " << c.iteration);
        AnalysisFileValues values = m_daq->analysis.FileValues();
        values.baseFrequency = c.base;
        m_daq->analysis.SetFileValues(values);
        Daq().iLoopIteration = c.iteration;
        ASSERT_EQ(Daq().BuildBridgeSequence(), 1);
        const int half = static_cast<int>(8192.0 * 0.5 / c.tone + 0.5);
        EXPECT_EQ(Daq().iSourceHalfPeriod, half);
        // The sequence holds each polarity for exactly one half period.
        const auto& s = Daq().pBridgeSequence;
        int run = 1;
        for (std::size_t j = 1; j < std::min(s.size(), 4 * static_cast<std::size_t>(half)); ++j) {
            if (s[j] == s[j - 1]) {
                ++run;
                continue;
            }
            EXPECT_EQ(run, j == static_cast<std::size_t>(run) ? half - 1 : half);
            run = 1;
        }
    }
}

TEST_F(ChainTest, AutomaticGainRuleOfModel2001) {
    // No unit is attached: the gain commands fail, the rule's indices are still taken.
    struct Case {
        int maximum, index, next;
    };
    SetUpUnit(17);
    for (const Case& c : {Case{40000, 3, 2}, Case{40000, 0, 0}, Case{100, 2, 7}, Case{20000, 4, 4},
                          Case{5000, 1, 3}, Case{0, 5, 7}}) {
        SCOPED_TRACE(testing::Message() << c.maximum << " counts at index " << c.index);
        Daq().iVoltageGain = c.index;
        Daq().iCurrentGain = 4;
        Daq().iMaxVoltageCount = c.maximum;
        Daq().iMaxCurrentCount = 20000;  // keeps the current gain
        EXPECT_EQ(Daq().AdjustGains(0), c.next != c.index ? 1 : 0);
        EXPECT_EQ(Daq().iVoltageGain, c.next);
        EXPECT_EQ(Daq().iCurrentGain, 4);
    }
}

}  // namespace
