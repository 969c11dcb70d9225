#include "common/lowfrequencyfits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(FitResistanceInductance, RecoversRAndLAndSkipsFlaggedBins) {
    const double r = 0.75, l = 2e-3, dw = 2 * M_PI * 10;
    std::vector<DComplex> h(12);
    std::vector<int> flags(12, 0);
    for (int i = 0; i < 12; ++i)
        h[i] = {r, i * dw * l};
    h[5] = {100, -100};
    flags[5] = 1;
    double out[2] = {};
    ASSERT_TRUE(FitResistanceInductance(h.data(), flags.data(), dw, 12, out));
    EXPECT_NEAR(out[0], r, 1e-15);
    EXPECT_NEAR(out[1], l, 1e-15);
    std::vector<int> all(12, 1);
    EXPECT_FALSE(FitResistanceInductance(h.data(), all.data(), dw, 12, out));
}

TEST(NormalizeLowFrequencyPhase, RotatesByThePowersOfTheSquaredMeanDirection) {
    // A constant phase of -20 degrees: u^2 has a negative imaginary part, so every bin turns by
    // (u^2)^(1 + i df / 120); bin 0 ends at +20 degrees, the later ones a little further.
    const double df = 1;
    std::vector<DComplex> v(40, std::polar(2.0, -20 * M_PI / 180));
    std::vector<int> flags(40, 0);
    NormalizeLowFrequencyPhase(v.data(), flags.data(), df, 40);
    EXPECT_NEAR(std::arg(v[0]) * 180 / M_PI, 20, 1e-9);
    EXPECT_NEAR(std::abs(v[0]), 2, 1e-12);
    EXPECT_NEAR(std::arg(v[12]) * 180 / M_PI, -20 + 40 * (1 + 12 / 120.0), 1e-9);

    std::vector<DComplex> positive(40, std::polar(1.0, 0.3));
    NormalizeLowFrequencyPhase(positive.data(), flags.data(), df, 40);
    EXPECT_EQ(positive[3], std::polar(1.0, 0.3)) << "a positive phase is left alone";
}

}  // namespace
