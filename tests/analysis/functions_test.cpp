#include "analysisfixture.h"
#include "soil/csoil.h"

namespace {

using Complex = std::complex<double>;

/// Every probe's measured transfer impedance at every sample.
void FillMeasured(KyrAnal& anal, const std::function<Complex(int probe, int sample)>& value) {
    for (int j = 0; j < KyrAnal::kProbes; ++j)
        for (int i = 0; i < anal.nFreqSamples; ++i)
            anal.pProbeMeasZ[j][i] = value(j, i);
}

TEST_F(AnalysisFixture, StepVoltagesAreDifferencesToTheFirstProbe) {
    const double volts[KyrAnal::kProbes] = {10, 12, 7, 10, 10, 10};
    anal.dFaultCurrent = 1.0;
    FillMeasured(anal, [&](int j, int) { return Complex(0.0, volts[j]); });
    ASSERT_EQ(anal.KyrAnalysisFunction5(), 1);
    EXPECT_EQ(anal.dTouchVoltage, (std::array<double, 6>{10, 2, 3, 0, 0, 0}));
    EXPECT_EQ(anal.dStepVoltage, 3.0);
}

TEST_F(AnalysisFixture, BaseFrequencyBandOfTheTouchAnalysis) {
    struct Case {
        double baseFreq, step;
        int lo, hi;
    };
    // 60 Hz at 10 Hz: samples 3..8; 50 Hz at 40 Hz: 0 and 1 (hi raised to 2); 60 Hz at 1 Hz on a grid
    // of 32 samples: the band ends at the last sample.
    for (const Case& c : {Case{60, 10, 3, 9}, Case{50, 40, 0, 2}, Case{60, 1, 30, 32}}) {
        anal.dBaseFreq = c.baseFreq;
        anal.dFreqStep = c.step;
        FillMeasured(anal, [&](int, int i) { return Complex(i >= c.lo && i < c.hi ? 1.0 : 1000.0, 0.0); });
        anal.KyrAnalysisFunction4();
        // Touch voltage of a unit band: I / (1 - p_cg) / ((1 - p_ge + p_ce) / (1 - p_ge)).
        for (int j = 0; j < KyrAnal::kProbes; ++j) {
            const double expected =
                anal.dFaultCurrent / (1 - model.pseudo_cg[j]) /
                ((1 - model.pseudo_ge[j] + model.pseudo_ce[j]) / (1 - model.pseudo_ge[j]));
            EXPECT_NEAR(anal.dTouchVoltage[j], expected, 1e-9) << c.baseFreq << "/" << c.step;
        }
    }
}

TEST_F(AnalysisFixture, TransferVoltageModeOneInterpolatesAtTheBaseFrequency) {
    daq.XFER_VOLTAGE_MODE = 1;
    anal.dFreqStep = 8.0;  // 60 Hz lies halfway between samples 7 and 8
    anal.dFaultCurrent = 100.0;
    anal.cSystemImpedance = {2.0, 1.0};
    FillMeasured(anal, [](int, int i) { return Complex(i == 7 ? 0.2 : i == 8 ? 0.4 : 9.0, 0.0); });
    anal.iProbeActive = {1, 1, 1, 1, 1, 0};
    // Probes close to the grid (r0 = 0.35 * 60 = 21 > 0.9 * 20) are not corrected.
    for (int j = 0; j < KyrAnal::kProbes; ++j)
        model.dInstPrbDistance[j] = 20.0;
    model.dInstPrbDistance[0] = 100.0;
    ASSERT_EQ(anal.KyrAnalysisFunction7(), 1);
    const double d1 = 1 / 21.0 - 1 / 100.0;
    const double d2 = d1 - 1 / model.dInstCreDistance + 1 / model.dAveCrePrbDist[0];
    EXPECT_NEAR(std::abs(anal.cXferProbeVoltage[0] - 100.0 * (Complex(2, 1) - 0.3 * d1 / d2)), 0.0, 1e-9);
    EXPECT_NEAR(std::abs(anal.cXferProbeVoltage[1] - 100.0 * Complex(1.7, 1.0)), 0.0, 1e-9);
    EXPECT_EQ(anal.cXferProbeVoltage[5], 100.0 * Complex(2, 1));  // inactive
    EXPECT_TRUE(anal.sAnalysisText.empty());

    // A base frequency past the grid reads the last sample.
    anal.dFreqStep = 1.0;
    anal.cSystemImpedance = {0.1, 0.0};
    ASSERT_EQ(anal.KyrAnalysisFunction7(), 1);
    EXPECT_NEAR(anal.cXferProbeVoltage[1].real(), 100.0 * (0.1 - 9.0), 1e-9);
    EXPECT_NE(anal.sAnalysisText.find("\nProbe 2Y:  Zx = 9.00000 Ohms"), std::string::npos);

    daq.XFER_VOLTAGE_MODE = 2;
    EXPECT_EQ(anal.KyrAnalysisFunction7(), 1);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Invalid special_options code in KyrAnal::KyrAnalysisFunction7()"});
}

TEST_F(AnalysisFixture, TransferVoltageModeZeroComparesBlueProbesWithTheFittedGround) {
    SynthesiseData(150.0, [](Complex s, double) { return 0.3 + 0.05 * s; });
    iKyrFunction = 6;
    anal.SetKyrModelSkipDefaults();
    anal.iProbeActive = {1, 1, 1, 0, 0, 0};
    anal.UpdateActiveProbeList();
    // Blue probe 3B reads more than the grid: its transfer voltage is 0.1 % of I Zg, never negative.
    for (auto& z : daq.vTransferReduced[5])
        z = 10.0;
    anal.dFaultCurrent = 1000.0;
    ASSERT_EQ(anal.KyrAnalysisFunction7(), 1);
    // Band: int(0.5 * 60 / 10 + 0.5) = 3 to int(1.5 * 60 / 10 + 1.5) = 10.
    // The transfer voltage function takes rho G as the ground impedance.
    double zgBand = 0.0;
    for (int i = 3; i < 10; ++i)
        zgBand += 150.0 * std::abs(GridTerm(i * anal.dFreqStep));
    zgBand /= 7.0;
    EXPECT_NEAR(anal.dXferVoltage[2], 1000.0 * 0.001 * zgBand, 0.02 * anal.dXferVoltage[2]);
    EXPECT_GT(anal.dXferVoltage[0], 0.0);
}

TEST_F(AnalysisFixture, ContinuityLineImpedanceAndFallOfPotentialAverages) {
    const auto value = [](int j, int i) { return Complex(j == 2 && i == 4 ? -0.5 : 0.1 * j + i, 0.2); };
    for (int j = 0; j < KyrAnal::kProbes; ++j)
        for (int i = 0; i < anal.nFreqSamples; ++i)
            daq.vTransferReduced[j][i] = value(j, i);
    anal.iProbeActive = {1, 0, 1, 0, 0, 0};
    anal.UpdateActiveProbeList();

    iKyrFunction = 7;
    ASSERT_EQ(anal.KyrAnalysisFunction8(), 1);
    // The average of sample 4 still uses -0.5; the stored probe value is clipped afterwards.
    EXPECT_NEAR(anal.pGroundModelZ[4].real(), (0.0 + 0.1 + -0.5 + 0.3 + 0.4 + 0.5 + 5 * 4.0) / 6.0, 1e-12);
    EXPECT_EQ(anal.pProbeMeasZ[2][4], Complex(0.0001, 0.2));

    iKyrFunction = 11;
    ASSERT_EQ(anal.KyrAnalysisFunction12(), 1);
    EXPECT_EQ(anal.pProbeMeasZ[2][4], Complex(-0.5, 0.2));

    iKyrFunction = 8;
    anal.dFreqStep = 60.0;  // k = 1, t = 0
    ASSERT_EQ(anal.KyrAnalysisFunction9(), 1);
    EXPECT_NEAR(anal.pGroundModelZ[4].real(), (4.0 - 0.5) / 2.0, 1e-12);  // active probes 1Y and 3Y only
    EXPECT_EQ(anal.cFopImpedance, anal.pGroundModelZ[1]);
    anal.dFreqStep = 1.0;  // past the grid: the last sample
    ASSERT_EQ(anal.KyrAnalysisFunction9(), 1);
    EXPECT_EQ(anal.cFopImpedance, anal.pGroundModelZ[anal.nFreqSamples - 1]);
}

TEST_F(AnalysisFixture, LeadCouplingFollowsTheCarsonEarthReturnDepth) {
    // A small coupling (far below a quarter of the measured values) is removed as computed.
    for (int j = 0; j < KyrAnal::kProbes; ++j)
        daq.vTransferReduced[j].assign(anal.nFreqSamples, Complex(50.0, 20.0));
    anal.rho_var = 400.0;
    model.dGrdCreDistance = 1.0e5;  // deep enough that the depth is not reduced
    ASSERT_EQ(anal.RemoveLeadCoupling(), 1);
    const int i = 20;
    const double f = i * anal.dFreqStep;
    const double depth = 658.37 * std::sqrt(400.0 / (f + 0.1));
    const double c = model.dPrbCreCosine[0], length = model.dInstPrbDistance[0];
    const double d = std::max(6.0, 0.5 * length * std::sqrt(1 - c * c));
    const double scale = std::sqrt(1.0e5 / depth);
    const Complex expected(f * 1e-6 * c * length * scale,
                           std::log(depth / d) * 2 * std::numbers::pi * f * 2e-7 * c * length * scale);
    EXPECT_NEAR(std::abs(anal.pLeadCouplingZ[0][i] - expected), 0.0, 1e-4 * std::abs(expected));
    EXPECT_EQ(anal.pLeadCouplingZ[0][0], Complex(0.0, 0.0));  // no coupling at 0 Hz
    EXPECT_EQ(anal.pProbeMeasZ[0][i], Complex(50.0, 20.0) - anal.pLeadCouplingZ[0][i]);

    // A coupling of half the measured magnitude is halved before the subtraction.
    for (int j = 0; j < KyrAnal::kProbes; ++j)
        for (int k = 0; k < anal.nFreqSamples; ++k)
            daq.vTransferReduced[j][k] = 2.0 * expected;
    ASSERT_EQ(anal.RemoveLeadCoupling(), 1);
    double ratio = 0.0;
    const int first = anal.nFreqSamples / 5;
    for (int k = first; k < anal.nFreqSamples; ++k)
        ratio += std::abs(anal.pLeadCouplingZ[0][k]) / std::abs(daq.vTransferReduced[0][k]);
    EXPECT_NEAR(ratio / (anal.nFreqSamples - first), 0.25, 1e-9);
}

TEST_F(AnalysisFixture, LeadCouplingWithTheCurrentReturnAtTheCentre) {
    model.dGrdCreDistance = 0.0;
    // Continuity and line impedance use a fixed 10 m depth: the coupling vanishes.
    for (int function : {7, 11}) {
        iKyrFunction = function;
        ASSERT_EQ(anal.RemoveLeadCoupling(), 1);
        for (int j = 0; j < KyrAnal::kProbes; ++j)
            EXPECT_EQ(anal.pProbeMeasZ[j][10], daq.vTransferReduced[j][10]);
    }
    // Elsewhere the earth-return depth would vanish: the removal is refused with a message.
    iKyrFunction = 8;
    CSoil soil(nullptr, nullptr, &data);
    soil.iInducedVoltageCorrection = 1;
    anal.pSoil = &soil;
    EXPECT_EQ(anal.KyrAnalysisFunction9(), 0);
    EXPECT_EQ(anal.pProbeMeasZ[3][10], daq.vTransferReduced[3][10]);
    EXPECT_EQ(Messages().size(), 1u);
    anal.pSoil = nullptr;
}

}  // namespace
