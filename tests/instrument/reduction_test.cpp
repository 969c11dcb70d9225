// Data reduction: the bin flags, the model fits against synthetic spectra of known coefficients,
// the choice among the models, and the thinning of the reduced spectra.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <random>

#include "instrument/reductionflags.h"
#include "instrument/reductionmodels.h"
#include "tests/instrument/chainfixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

/// The indexes of the flagged bins.
std::vector<int> Flagged(const std::vector<int>& flags) {
    std::vector<int> out;
    for (std::size_t i = 0; i < flags.size(); ++i)
        if (flags[i])
            out.push_back(static_cast<int>(i));
    return out;
}

std::vector<int> Range(int from, int to) {
    std::vector<int> out(static_cast<std::size_t>(to - from + 1));
    std::iota(out.begin(), out.end(), from);
    return out;
}

TEST(ReductionFlags, LowValuesBelowTheTenthPercentileOrTheThreshold) {
    std::vector<double> values(100);
    for (int i = 0; i < 100; ++i)
        values[i] = (99 - i) / 100.0;  // 0.99 down to 0
    std::vector<int> flags(100, 0);
    EXPECT_EQ(FlagLowMagnitudeSamples(values, flags, 0.05), 100);
    EXPECT_THAT(Flagged(flags), ElementsAreArray(Range(90, 99))) << "the 10th percentile 0.10 wins over 0.05";

    std::fill(flags.begin(), flags.end(), 0);
    FlagLowMagnitudeSamples(values, flags, 0.9);
    EXPECT_THAT(Flagged(flags), ElementsAreArray(Range(10, 99))) << "the threshold wins";

    std::fill(values.begin(), values.end(), 0.995);
    std::fill(flags.begin(), flags.end(), 0);
    FlagLowMagnitudeSamples(values, flags, 0.9);
    EXPECT_EQ(CountUnflagged(flags), 100) << "a percentile of 0.99 or more keeps every bin";
}

TEST(ReductionFlags, AnOutlierFlagsTheJumpsIntoAndOutOfItAndWideningItsNeighbours) {
    std::vector<Complex> h(63, Complex(0.5, 0.1));
    h[20] = Complex(3.0, -1.0);
    std::vector<int> flags(63, 0);
    FlagSampleJumps(h, flags);
    EXPECT_THAT(Flagged(flags), ElementsAre(20, 21));
    WidenSampleFlags(flags, 1);
    EXPECT_THAT(Flagged(flags), ElementsAre(19, 20, 21, 22));

    std::vector<int> single(1, 0);
    FlagSampleJumps(std::vector<Complex>{Complex(9, 9)}, single);
    EXPECT_EQ(single[0], 0) << "one bin has no jumps";
}

TEST(ReductionFlags, WideningDoesNotSpreadFromNewFlags) {
    std::vector<int> flags(20, 0);
    flags[5] = flags[6] = flags[19] = 1;
    WidenSampleFlags(flags, 2);
    std::vector<int> expected = Range(3, 8);
    expected.insert(expected.end(), {17, 18, 19});
    EXPECT_THAT(Flagged(flags), ElementsAreArray(expected));
}

TEST(ReductionFlags, HarmonicBandsOfTheBaseFrequency) {
    // 60 Hz with a half width of 0.4 x 60 = 24 Hz at 4 Hz bins: 36..84 Hz and 156..204 Hz; the
    // fifth harmonic lies beyond the 63 bins.
    std::vector<int> flags(63, 0);
    FlagHarmonicBins(flags, 24.0, 4.0, 60.0);
    std::vector<int> expected = {0};
    for (int i : Range(9, 21))
        expected.push_back(i);
    for (int i : Range(39, 51))
        expected.push_back(i);
    EXPECT_THAT(Flagged(flags), ElementsAreArray(expected));
}

// Synthetic spectra of known coefficients over M = 63 bins (u = 5 i / M up to almost 5).
constexpr int kBins = 63;
constexpr double kX = 5.0 / kBins;

template <class Eval>
std::vector<Complex> Spectrum(Eval eval, double step = kX, int bins = kBins) {
    std::vector<Complex> h(static_cast<std::size_t>(bins));
    for (int i = 0; i < bins; ++i)
        h[static_cast<std::size_t>(i)] = eval(i * step);
    return h;
}

/// Adds complex Gaussian noise of the given standard deviation per part.
void AddNoise(std::vector<Complex>& h, double sigma, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, sigma);
    for (Complex& v : h)
        v += Complex(noise(random), noise(random));
}

/// Every fifth bin flagged and made worthless: a fit that reads it cannot recover anything.
std::vector<int> SpoilFlaggedBins(std::vector<Complex>& h) {
    std::vector<int> flags(h.size(), 0);
    for (std::size_t i = 2; i < h.size(); i += 5) {
        flags[i] = 1;
        h[i] = Complex(1e6, -1e6);
    }
    return flags;
}

template <std::size_t N>
void ExpectCoefficients(const std::array<double, N>& actual, const std::array<double, N>& expected,
                        double tolerance, const char* what) {
    for (std::size_t k = 0; k < N; ++k)
        EXPECT_NEAR(actual[k], expected[k], tolerance) << what << ", coefficient " << k;
}

const PolyModel3Coefficients kPoly = {0.5, -0.2, 0.03};
const RationalModel22Coefficients kRational22 = {0.5, 0.2, 0.1, 0.3, 0.05};
const RationalModel42Coefficients kRational42 = {0.5, 0.1, 0.05, 0.01, 0.002, 0.2, 0.04};

TEST(ReductionModels, FitsRecoverSyntheticCoefficientsExactly) {
    {
        auto h = Spectrum([](double u) { return EvalPolyModel3(kPoly, u); });
        const auto flags = SpoilFlaggedBins(h);
        PolyModel3Coefficients c{};
        ASSERT_EQ(FitPolyModel3(h, flags, kX, c), 1);
        ExpectCoefficients(c, kPoly, 1e-12, "quadratic polynomial");
        EXPECT_LT(PolyModel3Residual(h, flags, kX, c), 1e-13);
    }
    {
        auto h = Spectrum([](double u) { return EvalRationalModel22(kRational22, u); });
        const auto flags = SpoilFlaggedBins(h);
        RationalModel22Coefficients c{};
        ASSERT_EQ(FitRationalModel22(h, flags, kX, c), 1);
        ExpectCoefficients(c, kRational22, 1e-11, "rational 2/2");
        EXPECT_LT(RationalModel22Residual(h, flags, kX, c), 1e-12);
    }
    {
        auto h = Spectrum([](double u) { return EvalRationalModel42(kRational42, u); });
        const auto flags = SpoilFlaggedBins(h);
        RationalModel42Coefficients c{};
        ASSERT_EQ(FitRationalModel42(h, flags, kX, c), 1);
        ExpectCoefficients(c, kRational42, 1e-10, "rational 4/2");
        EXPECT_LT(RationalModel42Residual(h, flags, kX, c), 1e-11);
    }
    {
        // The other layout: (c0 + ... + c4 s^4) / (s (1 + d1 s + d2 s^2)) at w = i dw; bin 0 is
        // its pole and is never read.
        const RationalModel model{0.5, 0.1, 0.05, 0.01, 0.002, 0.2, 0.04};
        auto h = Spectrum([&](double w) { return RationalModelValue(model, w); }, 0.08, 80);
        auto flags = SpoilFlaggedBins(h);
        RationalModel fitted;
        ASSERT_EQ(FitRationalModel42Variant(h, flags, 0.08, fitted), 1);
        ExpectCoefficients(
            std::array{fitted.c0, fitted.c1, fitted.c2, fitted.c3, fitted.c4, fitted.d1, fitted.d2},
            std::array{0.5, 0.1, 0.05, 0.01, 0.002, 0.2, 0.04}, 1e-10, "variant");
        flags[0] = 1;
        EXPECT_LT(RationalModelMisfit(h.data(), flags.data(), 0.08, 80, fitted), 1e-11)
            << "the common library's own misfit";
    }
}

TEST(ReductionModels, FitsWithNoiseStayWithinTheirTolerances) {
    // Noise of 1e-4 per part on values of about 0.5 (SNR about 70 dB). Tolerances: about three
    // times the largest coefficient error seen over seeds 1 to 200 (5.8e-5 for the polynomial,
    // 1.1e-4 for the 2/2 and 4.3e-4 for the 4/2 model).
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::vector<int> flags(kBins, 0);
        auto hp = Spectrum([](double u) { return EvalPolyModel3(kPoly, u); });
        AddNoise(hp, 1e-4, seed);
        PolyModel3Coefficients p{};
        ASSERT_EQ(FitPolyModel3(hp, flags, kX, p), 1);
        ExpectCoefficients(p, kPoly, 2e-4, "quadratic polynomial");

        auto h22 = Spectrum([](double u) { return EvalRationalModel22(kRational22, u); });
        AddNoise(h22, 1e-4, seed);
        RationalModel22Coefficients r22{};
        ASSERT_EQ(FitRationalModel22(h22, flags, kX, r22), 1);
        ExpectCoefficients(r22, kRational22, 4e-4, "rational 2/2");

        auto h42 = Spectrum([](double u) { return EvalRationalModel42(kRational42, u); });
        AddNoise(h42, 1e-4, seed);
        RationalModel42Coefficients r42{};
        ASSERT_EQ(FitRationalModel42(h42, flags, kX, r42), 1);
        ExpectCoefficients(r42, kRational42, 1.5e-3, "rational 4/2");
        EXPECT_LT(RationalModel42Residual(h42, flags, kX, r42), 1e-3) << "about the noise level";
    }
}

TEST(ReductionModels, ResidualRulesAndTooFewBins) {
    RationalModel42Coefficients negative = kRational42;
    negative[0] = -3;
    const auto h = Spectrum([&](double u) { return EvalRationalModel42(negative, u); });
    const std::vector<int> flags(kBins, 0);
    EXPECT_TRUE(std::isinf(RationalModel42Residual(h, flags, kX, negative)))
        << "a negative value at zero frequency is rejected even when the model matches";

    // A denominator of exactly 0 at u = 0.5 (bin 5 of 50): q1 = 0, q2 = 4.
    const RationalModel22Coefficients pole = {1, 0, 0, 0, 4};
    EXPECT_TRUE(std::isnan(EvalRationalModel22(pole, 0.5).real()));
    const std::vector<Complex> ones(50, Complex(1, 0));
    const std::vector<int> none(50, 0);
    EXPECT_TRUE(std::isnan(RationalModel22Residual(ones, none, 0.1, pole)));

    std::vector<int> mostlyFlagged(kBins, 1);
    for (int i = 0; i < 6; ++i)
        mostlyFlagged[10 * i] = 0;
    RationalModel42Coefficients c = kRational42;
    EXPECT_EQ(FitRationalModel42(h, mostlyFlagged, kX, c), 0) << "six bins for seven coefficients";
    EXPECT_THAT(c, ElementsAre(0, 0, 0, 0, 0, 0, 0)) << "the 4/2 fit zeroes its coefficients first";
    RationalModel22Coefficients c22 = kRational22;
    for (int i = 0; i < 6; ++i)
        mostlyFlagged[10 * i] = i < 4 ? 0 : 1;
    EXPECT_EQ(FitRationalModel22(h, mostlyFlagged, kX, c22), 0) << "four bins for five coefficients";
    EXPECT_EQ(c22, kRational22) << "left as it was";
}

// The whole reduction of a case: probes' spectra in vTransferCorrected, coherence 1 unless a test
// says otherwise, 4 Hz bins.
class DataReduction : public ChainTest {
protected:
    void SetUp() override {
        ChainTest::SetUp();
        SetUpUnit(42, 11, 5);  // arrays of 1001 bins; tests choose nBins below that
        Bins(kBins);
    }
    void Bins(int m) {
        Daq().nBins = m;
        for (auto& c : Daq().vCoherence)
            std::fill(c.begin(), c.end(), 1.0);
    }
    void Fill(int k, const std::vector<Complex>& h) {
        std::copy(h.begin(), h.end(), Daq().vTransferCorrected[k].begin());
    }
    PlainCaseAnalysis& Analysis() { return m_daq->analysis; }
};

struct ThinningCase {
    const char* name;
    int bins, step, reduced;
};

const ThinningCase kThinning[] = {
    {"Default63", 63, 2, 31}, {"Bins100", 100, 2, 50}, {"Bins257", 257, 2, 128}, {"Bins513", 513, 3, 171}};

void PrintTo(const ThinningCase& c, std::ostream* os) {
    *os << c.name;
}

class Thinning : public DataReduction, public ::testing::WithParamInterface<ThinningCase> {};

TEST_P(Thinning, KeepsEveryStepthBinOfTheReducedProbes) {
    const ThinningCase& c = GetParam();
    Bins(c.bins);
    auto h = Spectrum([](double u) { return EvalPolyModel3(kPoly, u); }, 5.0 / c.bins, c.bins);
    for (int k = 0; k < 6; ++k)
        Fill(k, h);
    ASSERT_EQ(Daq().DataReduction(0, 6), 1);
    EXPECT_EQ(Daq().nReducedBins, c.reduced);
    EXPECT_DOUBLE_EQ(Daq().dReducedDeltaF, 4.0 * c.step);
    EXPECT_EQ(Analysis().ReducedBins(), c.reduced) << "told to the analysis";
    EXPECT_DOUBLE_EQ(Analysis().ReducedSpacing(), 4.0 * c.step);
    for (int j : {0, 1, c.reduced - 1})
        EXPECT_LT(std::abs(Daq().vTransferReduced[3][j] - h[j * c.step]), 1e-10) << "reduced bin " << j;
}

INSTANTIATE_TEST_SUITE_P(Sizes, Thinning, ::testing::ValuesIn(kThinning),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataReduction, ChannelsNotReducedInTheCallAreNotThinnedAgain) {
    // Every call used to thin all channels in place: a spectrum reduced once was decimated again
    // on every later iteration that reduced other probes.
    for (int i = 0; i < kBins; ++i)
        Daq().vTransferReduced[4][i] = Complex(i, 0);
    const auto before = Daq().vTransferReduced[4];
    auto h = Spectrum([](double u) { return EvalPolyModel3(kPoly, u); });
    for (int k = 0; k < 3; ++k)
        Fill(k, h);
    for (int iteration = 0; iteration < 2; ++iteration)
        ASSERT_EQ(Daq().DataReduction(0, 3), 1);
    EXPECT_EQ(Daq().vTransferReduced[4], before);
}

TEST_F(DataReduction, NoUsableBinGivesTheMean) {
    for (auto& c : Daq().vCoherence)
        std::fill(c.begin(), c.end(), 0.0);
    std::vector<Complex> h(kBins);
    for (int i = 0; i < kBins; ++i)
        h[i] = Complex(i, -2.0 * i);
    Fill(0, h);
    ASSERT_EQ(Daq().DataReduction(0, 1), 1);
    EXPECT_EQ(Daq().dUsableBins[0], 0);
    EXPECT_EQ(Daq().iReductionModel[0], 0);
    EXPECT_EQ(Daq().dReductionResidual[0], 0.0);
    EXPECT_EQ(Daq().iMaxReductionOrder, 0);
    EXPECT_EQ(Daq().vTransferReduced[0][5], Complex(31, -62)) << "the mean over all 63 bins";
}

TEST_F(DataReduction, MethodZeroKeepsTheOnlyModelThatFits) {
    auto h = Spectrum([](double u) { return EvalRationalModel42(kRational42, u); });
    AddNoise(h, 1e-5, 3);
    Fill(2, h);
    ASSERT_EQ(Daq().DataReduction(2, 3), 1);
    EXPECT_EQ(Daq().iReductionModel[2], 6);
    EXPECT_EQ(Daq().iMaxReductionOrder, 4);
    EXPECT_LT(Daq().dReductionResidual[2], 1e-4);
    EXPECT_GT(Daq().dUsableBins[2], 50) << "only the largest jumps and their neighbours are flagged";
    for (int j = 0; j < Daq().nReducedBins; ++j)
        EXPECT_LT(std::abs(Daq().vTransferReduced[2][j] - EvalRationalModel42(kRational42, 2 * j * kX)), 1e-4)
            << "reduced bin " << j;
}

TEST_F(DataReduction, FitsNeedMoreThanAFifthOfTheBins) {
    // Coherence 1 on a block of B bins, 0 elsewhere: the widening leaves B - 2 usable bins.
    // M = 63 asks for more than 12.
    Daq().REDUCTION_METHOD = 1;
    Fill(0, std::vector<Complex>(kBins, Complex(0.25, 0)));
    for (const auto& [block, model] : {std::pair{15, 3}, std::pair{14, 0}}) {
        std::fill(Daq().vCoherence[0].begin(), Daq().vCoherence[0].end(), 0.0);
        std::fill(Daq().vCoherence[0].begin() + 20, Daq().vCoherence[0].begin() + 20 + block, 1.0);
        ASSERT_EQ(Daq().DataReduction(0, 1), 1);
        EXPECT_EQ(Daq().dUsableBins[0], block - 2);
        EXPECT_EQ(Daq().iReductionModel[0], model) << block - 2 << " usable bins";
        EXPECT_NEAR(std::abs(Daq().vTransferReduced[0][3] - 0.25), 0, 1e-12);
    }
}

TEST_F(DataReduction, TheMeanStandingInForAModelLeavesTheFlaggedBinsOut) {
    // With too few usable bins for a fit the mean stood in, taken over every bin: the spoilt bins
    // the flags had just set aside pulled the probe's reduced value away from its usable ones.
    std::vector<Complex> h(kBins, Complex(100.0, 50.0));
    std::fill(h.begin() + 20, h.begin() + 34, Complex(0.25, -0.5));
    Fill(0, h);
    std::fill(Daq().vCoherence[0].begin(), Daq().vCoherence[0].end(), 0.0);
    std::fill(Daq().vCoherence[0].begin() + 20, Daq().vCoherence[0].begin() + 34, 1.0);
    ASSERT_EQ(Daq().DataReduction(0, 1), 1);
    EXPECT_EQ(Daq().dUsableBins[0], 11) << "bins 22 to 32: the jumps into the block flag its first bin too";
    EXPECT_EQ(Daq().iReductionModel[0], 0);
    EXPECT_NEAR(std::abs(Daq().vTransferReduced[0][7] - Complex(0.25, -0.5)), 0, 1e-12);
}

TEST_F(DataReduction, UnfittedModelIsNeverEvaluatedWithAnotherProbesCoefficients) {
    // Under methods 1 to 3 a probe whose fit was not made used to be evaluated with the
    // coefficients last fitted for another probe (or never set at all).
    Daq().REDUCTION_METHOD = 3;
    Fill(0, Spectrum([](double u) { return EvalRationalModel42(kRational42, u); }));
    std::vector<Complex> flat(kBins, Complex(2.0, 1.0));
    Fill(1, flat);
    std::fill(Daq().vCoherence[1].begin(), Daq().vCoherence[1].end(), 0.0);
    ASSERT_EQ(Daq().DataReduction(0, 2), 1);
    EXPECT_EQ(Daq().iReductionModel[0], 6);
    EXPECT_EQ(Daq().iReductionModel[1], 0) << "the mean stands in";
    EXPECT_TRUE(std::isinf(Daq().dReductionResidual[1])) << "no fit was made";
    EXPECT_EQ(Daq().vTransferReduced[1][4], Complex(2.0, 1.0));
}

TEST_F(DataReduction, HarmonicCriterionAndInvalidMethod) {
    Daq().BAD_DATA_CRIT = 1;
    Fill(0, Spectrum([](double u) { return EvalPolyModel3(kPoly, u); }));
    ASSERT_EQ(Daq().DataReduction(0, 1), 1);
    // Bins 0, 9..21 and 39..51 widened by one: 0-1, 8-22, 38-52 flagged.
    EXPECT_EQ(Daq().dUsableBins[0], 63 - 2 - 15 - 15);

    const int reduced = Daq().nReducedBins;
    Daq().nBins = 100;
    Daq().REDUCTION_METHOD = 4;
    EXPECT_EQ(Daq().DataReduction(0, 1), 0);
    EXPECT_THAT(Messages(), ElementsAre("Invalid reduction_method in DataReduction()"));
    EXPECT_EQ(Daq().nReducedBins, reduced) << "no thinning after the failure";
}

}  // namespace
