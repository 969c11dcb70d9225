#include "common/signalroutines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/ratiotext.h"
#include "common/systemroutines.h"
#include "common/textpieces.h"
#include "testsupport.h"

namespace {

std::vector<double> Sampled(int count, double dt, double (*f)(double)) {
    std::vector<double> x(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        x[i] = f(i * dt);
    return x;
}

TEST(Waveforms, ToneAmplitudeOfASine) {
    const auto x = Sampled(1000, 0.0001, [](double t) { return 2 * std::sin(2 * M_PI * 50 * t); });
    EXPECT_NEAR(ToneAmplitude(x.data(), 1000, 0.0001, 50), 2.0, 1e-3) << "trapezoid sums over whole periods";
    EXPECT_EQ(ToneAmplitude(x.data(), 100, 0.0001, 50), 0) << "less than one period";
    EXPECT_NEAR(SineFitResidualRatio(x.data(), 1000, 0.0001, 50), 0.0, 1e-3)
        << "a pure sine leaves no residual";
}

TEST(Waveforms, HarmonicRmsOfAKnownMixture) {
    // 1 + 3 sin(w t) + 0.5 sin(3 w t) at 50 Hz, 10 kHz: mean 1, RMS 3/sqrt2 and 0.5/sqrt2.
    const double rate = 10000, freq = 50;
    const auto x = Sampled(2000, 1 / rate, [](double t) {
        return 1 + 3 * std::sin(2 * M_PI * 50 * t) + 0.5 * std::sin(2 * M_PI * 150 * t);
    });
    double dft[4] = {};
    ASSERT_TRUE(HarmonicRmsByDft(x.data(), 2000, rate, freq, dft, 4, 4));
    EXPECT_NEAR(dft[0], 1, 1e-3);
    EXPECT_NEAR(dft[1], 3 / std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(dft[2], 0, 1e-3);
    EXPECT_NEAR(dft[3], 0.5 / std::sqrt(2.0), 1e-3);
    EXPECT_FALSE(HarmonicRmsByDft(x.data(), 300, rate, freq, dft, 4, 4)) << "too few samples for 4 periods";

    double fft[4] = {};
    ASSERT_TRUE(HarmonicRmsByFft(x.data(), 2000, rate, freq, fft, 4));
    EXPECT_NEAR(fft[1], 3 / std::sqrt(2.0), 0.05) << "Hann window over a non-integer number of periods";
    EXPECT_NEAR(fft[3], 0.5 / std::sqrt(2.0), 0.05);

    const DComplex phasor = FundamentalPhasor(x.data(), 2000, rate, freq);
    EXPECT_NEAR(std::abs(phasor), 3 / std::sqrt(2.0), 1e-2);
    EXPECT_EQ(FundamentalPhasor(x.data(), 100, rate, freq), DComplex(0, 0)) << "two periods need 400 samples";
}

TEST(Waveforms, EdgeTimes) {
    // Falls from 10 to 0 over samples 3..7 in equal steps; samples 4 to 6 lie between the 95 %
    // and 5 % levels, which counts as three sample intervals.
    const double fall[] = {10, 10, 10, 10, 7.5, 5, 2.5, 0, 0, 0};
    EXPECT_NEAR(FallTime(fall, 10, 0.001), 0.003, 1e-12);
    const double rise[] = {0, 1, 2, 3, 4, 5};
    EXPECT_EQ(FallTime(rise, 6, 0.001), -1);
    EXPECT_GT(RiseTime(rise, 6, 0.001), 0);
    EXPECT_EQ(RiseTime(fall, 10, 0.001), -1);
    const double trapezoid[] = {0, 0.25, 0.5};
    EXPECT_DOUBLE_EQ(TrapezoidMean(trapezoid, 3), 0.25);
}

TEST(RationalModel, ValueAndMisfit) {
    RationalModel model;
    model.c0 = 2;
    model.c1 = 1;  // H = (2 + s) / s
    const DComplex h = RationalModelValue(model, 2.0);
    EXPECT_NEAR(std::abs(h - (2.0 + DComplex(0, 2)) / DComplex(0, 2)), 0, 1e-15);
    EXPECT_TRUE(std::isnan(RationalModelValue(model, 0.0).real())) << "the pole at s = 0";
    std::vector<DComplex> z = {0, RationalModelValue(model, 1), RationalModelValue(model, 2)};
    const int mask[] = {1, 0, 0};
    EXPECT_NEAR(RationalModelMisfit(z.data(), mask, 1.0, 3, model), 0, 1e-15);
}

TEST(SymmetricalComponents, OfABalancedSet) {
    const DComplex a(-0.5, 0.866025404);
    ThreePhaseSet set{1.0, a * a, a};
    SymmetricalComponents(set);
    EXPECT_NEAR(std::abs(set.a - 1.0), 0, 1e-8) << "positive sequence";
    EXPECT_NEAR(std::abs(set.b), 0, 1e-8) << "negative sequence";
    EXPECT_NEAR(std::abs(set.c), 0, 1e-8) << "zero sequence";
}

TEST(Ratios, ParseWithMultipliers) {
    double p = -1, s = -1;
    EXPECT_DOUBLE_EQ(ParseRatio("500/5", p, s), 100);
    EXPECT_DOUBLE_EQ(ParseRatio("13.8k:120", p, s), 115);
    EXPECT_EQ(ParseRatio("100", p = 7, s = 7), 0);
    EXPECT_EQ(p, 7) << "no separator leaves the outputs";

    commontest::RecordedUser user;
    EXPECT_TRUE(ParseTransformerRatio("13.8kV:120V", p, s, true));
    EXPECT_DOUBLE_EQ(p, 13800);
    EXPECT_DOUBLE_EQ(s, 120);
    EXPECT_FALSE(ParseTransformerRatio("120", p, s, true));
    EXPECT_EQ(p, 0);
    EXPECT_EQ(s, 0);
    EXPECT_FALSE(ParseTransformerRatio("0:5", p, s, false));
    const auto messages = user->Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Invalid Transformer Ratio: 120");
}

TEST(TextLines, JoinAndSplit) {
    std::string first = " a ", second = "b\t", joined, x, y;
    JoinTwoLines(first, second, joined);
    EXPECT_EQ(joined, "a\nb");
    SplitAtFirstNewline("one\ntwo\nthree", x, y);
    EXPECT_EQ(x, "one");
    EXPECT_EQ(y, "two\nthree");
    SplitAtFirstNewline("single", x, y);
    EXPECT_EQ(y, "");
}

TEST(System, AdministratorCheckAgreesWithTheUserId) {
    if (::geteuid() == 0)
        EXPECT_TRUE(IsUserAdmin());
    else
        SUCCEED() << "group membership decides for ordinary users";
}

}  // namespace
