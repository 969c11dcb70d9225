/*
 * Checks the ground model fit from its parts up to the whole: starting states, Jacobian, single
 * fits, step control, the driver that picks among models, and the confidence figures. Most tests
 * fill the measured impedances with SynthesiseData from a known rho and a known function, then ask
 * for those values back. The calls depend on their order: iGrEstModel is set before
 * KyrModel_InitKyrEstimationModel, and tests that drive the steps themselves call
 * KyrModel_Allocate after that and before the Jacobian or the convergence test.
 */
#include <cmath>

#include "analysisfixture.h"
#include "common/appglobals.h"
#include "common/lookups.h"

namespace {

using Complex = std::complex<double>;

TEST_F(AnalysisFixture, InitialStatesStartFromTheRootOfTheModelQuadratic) {
    struct Case {
        int model;
        double z1, z2;
    };
    for (const Case c : {Case{1, 1.896265, 1.108954}, Case{3, 1.896265, 1.108954},
                         Case{2, 41.583060, 20.973405}, Case{7, 41.583060, 20.973405}}) {
        anal.iGrEstModel = c.model;
        ASSERT_EQ(anal.KyrModel_InitKyrEstimationModel(), 1);
        EXPECT_DOUBLE_EQ(anal.dGrState[0], 200.0) << c.model;
        // The root is scaled by the starting rho: 1.896265 / 200 gives about 0.00948.
        EXPECT_NEAR(anal.dGrState[1], c.z1 / 200.0, 1e-8) << c.model;
        EXPECT_DOUBLE_EQ(anal.dGrStateLower[0], 20.0);
        EXPECT_DOUBLE_EQ(anal.dGrStateUpper[0], 1000.0);
        if (c.model != 7) {
            EXPECT_NEAR(anal.dGrState[2], c.z2 / 200.0, 1e-8) << c.model;
        }
    }
    anal.iGrEstModel = 3;
    anal.KyrModel_InitKyrEstimationModel();
    EXPECT_EQ(anal.nGrStates, 8);
    EXPECT_DOUBLE_EQ(anal.dGrState[6], 1.0);
    EXPECT_DOUBLE_EQ(anal.dGrState[7], 200.0);
    EXPECT_DOUBLE_EQ(anal.dGrStateLower[7], 10.0);

    // Model 8 is refused under the fixture's function and again under function 2, while function 3
    // is refused by its own number. Each refusal returns 0 and adds its own message, in this
    // order.
    anal.iGrEstModel = 8;
    EXPECT_EQ(anal.KyrModel_InitKyrEstimationModel(), 0);
    iKyrFunction = 2;
    EXPECT_EQ(anal.KyrModel_InitKyrEstimationModel(), 0);
    iKyrFunction = 3;
    EXPECT_EQ(anal.KyrModel_InitKyrEstimationModel(), 0);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"invalid iGrEstModel in KyrAnal::KyrModel_InitEstimationModel_GR()",
                                        "invalid iGrEstModel in KyrAnal::KyrModel_InitEstimationModel_TR()",
                                        "Invalid iKyrFunction in KyrModel_InitKyrEstimationModel"}));
}

TEST_F(AnalysisFixture, AnalyticJacobianAgreesWithCentralDifferences) {
    SynthesiseData(150.0, [](Complex s, double) { return 0.3 + 0.05 * s; });
    for (int model = 1; model <= 7; ++model) {
        anal.iGrEstModel = model;
        ASSERT_EQ(anal.KyrModel_InitKyrEstimationModel(), 1);
        // Away from the symmetric start so that every term of the rational functions counts.
        for (int k = 1; k < anal.nGrStates; ++k)
            anal.dGrState[k] += 0.01 * k;
        // Both values are set by hand because the Jacobian is called directly here, not through
        // KyrModel_GaussNewtonFit. For 32 samples 10 Hz apart dWrefNorm is sqrt(32) * 20 pi, about
        // 355; dPiBaseFreq at 60 Hz is about 188.5.
        anal.dWrefNorm = std::sqrt(double(anal.nFreqSamples)) * 2 * std::numbers::pi * anal.dFreqStep;
        anal.dPiBaseFreq = std::numbers::pi * anal.dBaseFreq;
        ASSERT_EQ(anal.KyrModel_Allocate(), 1);
        ASSERT_EQ(anal.KyrModel_ComputeJacobian(), 1);
        anal.KyrModel_NumericJacobian();
        EXPECT_LT(anal.KyrModel_CheckJacobian(), 0.5) << "model " << model;
    }
}

TEST_F(AnalysisFixture, EachModelRecoversTheGroundImpedanceItCanRepresent) {
    struct Case {
        int model;
        double rho;
        double rhoTolerance;
        std::function<Complex(Complex, double)> h;
    };
    const double piF0 = std::numbers::pi * 60.0;
    const Case cases[] = {
        // With H much larger than G, rho and H trade off in B1: the ground impedance is what counts.
        {2, 150.0, 0.5, [](Complex s, double) { return 0.3 + 0.05 * s + 0.01 * s * s; }},
        {5, 150.0, 0.02, [](Complex s, double) { return 0.3 + 0.05 * s; }},
        {7, 80.0, 0.02, [piF0](Complex, double u) { return 0.4 * (1.0 + Complex(0, u / piF0)); }},
    };
    for (const Case& c : cases) {
        const std::vector<Complex> zg = SynthesiseData(c.rho, c.h);
        anal.iGrEstModel = c.model;
        ASSERT_EQ(anal.KyrModel_InitKyrEstimationModel(), 1);
        ASSERT_EQ(anal.KyrModel_GaussNewtonFit(), 1);
        // The tolerance is a fraction of rho: model 2 may land between 75 and 225, model 5 between
        // 147 and 153, model 7 between 78.4 and 81.6.
        EXPECT_NEAR(anal.dGrRho, c.rho, c.rhoTolerance * c.rho) << "model " << c.model;
        std::printf("model %d: rho %.3f states %g %g %g fit error %g\n", c.model, anal.dGrRho,
                    anal.dGrState[1], anal.dGrState[2], anal.dGrState[3], anal.dGrFitError);
        for (int b : {1, anal.nFreqSamples / 2, anal.nFreqSamples - 1})
            EXPECT_LT(std::abs(anal.pGroundModelZ[b] - zg[b]), 0.02 * std::abs(zg[b]))
                << "model " << c.model << " sample " << b;
        EXPECT_LT(anal.dProbeFitError[0], 0.02);
    }
}

TEST_F(AnalysisFixture, RejectedIteratesHalveTheStepUntilTheFitStops) {
    anal.iGrEstModel = 5;
    anal.KyrModel_InitKyrEstimationModel();
    anal.KyrModel_Allocate();
    // With unit weights a uniform mismatch of 1.0 gives a total of 1.0, worse than the best of 0.5
    // set below, so the iterate is rejected.
    std::fill(anal.pGrWeights.begin(), anal.pGrWeights.end(), 1.0);
    std::fill(anal.pGrMismatch.begin(), anal.pGrMismatch.end(), 1.0);
    anal.dGrBestMismatch = 0.5;
    anal.dGrAccelFactor = 1.0;
    // The previous states must be saved before state 0 is changed, since a rejection goes back to
    // them.
    anal.dGrStatePrev = anal.dGrState;
    anal.dGrState[0] = 999.0;
    int converged = 0, rejections = 0;
    // Nothing recomputes pGrMismatch in the loop, so each call rejects again and halves the
    // factor. Ten halvings take it from 1 to 1/1024, and the eleventh call reports the stop.
    while (!converged) {
        converged = anal.KyrModel_TestConvergence();
        ++rejections;
    }
    EXPECT_EQ(rejections, 11);
    EXPECT_DOUBLE_EQ(anal.dGrMismatch, 0.5);
    EXPECT_DOUBLE_EQ(anal.dGrState[0], anal.dGrStatePrev[0]);  // the rejected iterate is undone

    // An accepted iterate grows the factor by half, never above 1.
    std::fill(anal.pGrMismatch.begin(), anal.pGrMismatch.end(), 0.1);
    // Growth by half would give 0.8 * 1.5 = 1.2, so the cap at 1 is what shows.
    anal.dGrAccelFactor = 0.8;
    EXPECT_EQ(anal.KyrModel_TestConvergence(), 0);
    EXPECT_DOUBLE_EQ(anal.dGrAccelFactor, 1.0);
    EXPECT_NEAR(anal.dGrBestMismatch, 0.1, 1e-12);

    // Playbacks of one case chose different models: an iterate that a fit stalls on differs from
    // the best only by the order its squares were added in, and it was undone or kept by that
    // rounding. One no worse than the best but for its last digits is kept, every time.
    const double best = anal.dGrBestMismatch;
    std::fill(anal.pGrMismatch.begin(), anal.pGrMismatch.end(), 0.1 * (1.0 + 4e-16));
    // Keeping the iterate gives 0.5 * 1.5 = 0.75 and leaves 321 in place; a rejection would give
    // 0.25 and restore the previous states.
    anal.dGrAccelFactor = 0.5;
    anal.dGrState[0] = 321.0;
    anal.KyrModel_TestConvergence();
    EXPECT_DOUBLE_EQ(anal.dGrAccelFactor, 0.75) << "kept: the step grows";
    EXPECT_DOUBLE_EQ(anal.dGrState[0], 321.0);
    EXPECT_NEAR(anal.dGrBestMismatch, best, 1e-15);

    anal.dGrState[0] = 5000.0;
    anal.dGrState[1] = -1.0;
    anal.KyrModel_ClampStates();
    EXPECT_DOUBLE_EQ(anal.dGrState[0], anal.dGrStateUpper[0]);
    EXPECT_DOUBLE_EQ(anal.dGrState[1], anal.dGrStateLower[1]);
}

TEST_F(AnalysisFixture, DriverKeepsTheBestModelAndDropsAnInconsistentProbe) {
    const std::vector<Complex> zg = SynthesiseData(150.0, [](Complex s, double) { return 0.3 + 0.05 * s; });
    // Probe 2B's leads are swapped: it reads the negative of what it should.
    for (auto& z : daq.vTransferReduced[4])
        z = -z;
    // Must follow the sign change above, so that the analysis works on the swapped readings.
    anal.CopyTransferData();
    // A 1 skips a model, and entry k stands for model k + 1: the zeros at entries 1, 4 and 6 leave
    // models 2, 5 and 7 to run.
    anal.iGrModelSkip = {1, 0, 1, 1, 0, 1, 0, 1, 1};
    ASSERT_EQ(anal.KyrGroundModelEstimation(), 1);
    EXPECT_EQ(anal.iProbeActive[4], 0);
    EXPECT_EQ(anal.nActiveProbes, 5);
    EXPECT_DOUBLE_EQ(anal.dProbeFitError[4], -1.0);
    // The dropped probe still gets a model: what it would have read with its leads the right way.
    EXPECT_LT(std::abs(anal.pProbeModelZ[4][5] + daq.vTransferReduced[4][5]),
              0.02 * std::abs(daq.vTransferReduced[4][5]));
    EXPECT_NEAR(anal.dGrRho, 150.0, 3.0);
    EXPECT_LT(std::abs(anal.pGroundModelZ[5] - zg[5]), 0.02 * std::abs(zg[5]));
    EXPECT_TRUE(anal.iGrEstModel == 2 || anal.iGrEstModel == 5 || anal.iGrEstModel == 7);
}

TEST_F(AnalysisFixture, DriverFailsWhenNoModelRuns) {
    anal.iGrModelSkip.fill(1);
    EXPECT_EQ(anal.KyrGroundModelEstimation(), 0);
    ASSERT_EQ(Messages().size(), 1u);
    // rfind with position 0 tests only how the message starts; whatever follows the first line is
    // left open.
    EXPECT_EQ(
        Messages()[0].rfind("All Ground Estimation Models Failed to Converge - Analysis Terminated.\r\n", 0),
        0u);
}

TEST_F(AnalysisFixture, FitConfidenceFollowsTheChiSquareDistribution) {
    // A table value of the distribution: 95 % of chi-square with one degree of freedom lies below 3.841.
    EXPECT_NEAR(ChiSquareProbability(1, 3.841), 0.95, 1e-4);
    const std::vector<Complex> zg = SynthesiseData(150.0, [](Complex s, double) { return 0.3 + 0.05 * s; });
    (void)zg;
    for (int j = 0; j < KyrAnal::kProbes; ++j)
        for (int b = 0; b < anal.nFreqSamples; ++b)
            anal.pProbeModelZ[j][b] = anal.pProbeMeasZ[j][b] * 1.01;
    anal.nGrStates = 3;
    // This first run is needed for dErrorLevelStep, which the independent sum below reads as its
    // level.
    anal.ComputeFitConfidence();
    // Independent sum for the first level: weights 3 / |(A, B)| per probe, coherence 0.99.
    const double level = anal.dErrorLevelStep;
    double sum = 0.0;
    int count = 0;
    for (int j = 0; j < KyrAnal::kProbes; ++j) {
        double a = 0, b2 = 0;
        // The first fifth of the samples is left out of the noise estimate: of 32 samples, 6 are
        // dropped and 26 averaged.
        const int first = anal.nFreqSamples / 5;
        for (int k = first; k < anal.nFreqSamples; ++k) {
            a += std::pow(daq.vTransferReduced[j][k].real(), 2);
            b2 += std::pow(daq.vTransferReduced[j][k].imag(), 2);
        }
        a *= level * level / (anal.nFreqSamples - first);
        b2 *= level * level / (anal.nFreqSamples - first);
        const double w = 3.0 / std::hypot(a, b2);
        // The sum itself covers all samples, the first fifth included. With 32 samples and six
        // probes the count is 192, and three states leave 189 degrees of freedom.
        for (int k = 0; k < anal.nFreqSamples; ++k) {
            const Complex d = anal.pProbeMeasZ[j][k] * -0.01;
            sum += (std::pow(0.99 * d.real(), 2) + std::pow(0.99 * d.imag(), 2)) * w;
            ++count;
        }
    }
    anal.SetProbeNoiseWeights(level);
    anal.ComputeChiSquareSum();
    EXPECT_EQ(anal.nValidData, count);
    const double p = ChiSquareProbability(count - 3, sum);
    // The confidence is the upper tail in percent: a probability of 0.95 would give 5.
    anal.ComputeFitConfidence();
    EXPECT_NEAR(anal.dFitConfidence[0], (1.0 - p) * 100.0, 1e-6);
    EXPECT_EQ(anal.nDegreesOfFreedom, count - 3);
    EXPECT_TRUE(anal.dErrorLevelStep == 0.04 || anal.dErrorLevelStep == 0.08 || anal.dErrorLevelStep == 0.16);
}

}  // namespace
