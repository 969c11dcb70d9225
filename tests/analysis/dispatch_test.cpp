/*
 * Checks how the analysis is set up and dispatched by the global function number: default model
 * skips, values kept in the case file, and KyrInitAnalysis followed by KyrDataAnalysis. Refusals
 * return 0 and leave a text in the fixture's recorder. Several tests plant a value in dGrRho
 * beforehand, since whether it survives shows how far the set-up got.
 */
#include "analysisfixture.h"

namespace {

using platform::MessageResult;

TEST_F(AnalysisFixture, ModelSkipDefaultsFollowTheFunction) {
    struct Case {
        int function;
        std::array<int, 9> skip;
    };
    // A 1 skips the model at that index plus one; models 8 and 9 are skipped in each case.
    // Function 12 is the one that produces the message checked below.
    for (const Case& c : {Case{1, {0, 0, 0, 0, 0, 0, 0, 1, 1}}, Case{9, {0, 0, 0, 0, 0, 0, 0, 1, 1}},
                          Case{2, {1, 0, 0, 0, 1, 0, 0, 1, 1}}, Case{0, {1, 0, 0, 0, 0, 0, 0, 1, 1}},
                          Case{11, {1, 0, 0, 0, 0, 0, 0, 1, 1}}, Case{12, {0, 0, 0, 0, 0, 0, 0, 1, 1}}}) {
        iKyrFunction = c.function;
        anal.SetKyrModelSkipDefaults();
        EXPECT_EQ(anal.iGrModelSkip, c.skip) << "function " << c.function;
    }
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Invalid iKyrFunction in KyrAnal::SetKyrModelSkipDefaults()"});
}

TEST_F(AnalysisFixture, CaseFileValuesCarryTheBaseFrequencyWithItsDerivedValues) {
    AnalysisFileValues values = anal.FileValues();
    EXPECT_EQ(values.baseFrequency, 60.0);
    EXPECT_EQ(values.sccHighSide, 1000.0);
    values.baseFrequency = 50.0;
    values.systemImpedance = {0.5, 2.0};
    values.modelSkip = {1, 1, 0, 0, 0, 0, 0, 1, 0};
    // Setting the base frequency must also refresh the values derived from it: 2 pi 50 = 314.16
    // and pi 50 = 157.08.
    anal.SetFileValues(values);
    EXPECT_EQ(anal.FileValues(), values);
    EXPECT_DOUBLE_EQ(anal.dBaseOmega, 2 * std::numbers::pi * 50.0);
    EXPECT_DOUBLE_EQ(anal.dWrefNorm, anal.dBaseOmega);
    EXPECT_DOUBLE_EQ(anal.dPiBaseFreq, std::numbers::pi * 50.0);
    // A count of 5000 is cut to the sample capacity, while the step is taken as given.
    anal.SetReducedSpectrum(5000, 2.5);
    EXPECT_EQ(anal.nFreqSamples, KyrAnal::kSampleCapacity);
    EXPECT_EQ(anal.dFreqStep, 2.5);
}

TEST_F(AnalysisFixture, LowInjectedCurrentIsQuestionedOnlyInLiveMeasurements) {
    iKyrFunction = 1;
    anal.dGrRho = 7.0;
    daq.dCurrentRms = 0.05;
    daq.bLiveAcquisition = 0;
    EXPECT_EQ(anal.KyrInitAnalysis(), 1);  // a playback never asks
    EXPECT_TRUE(Messages().empty());

    daq.bLiveAcquisition = 1;
    anal.dGrRho = 7.0;
    // The answer has to be scripted before the call that asks. No ends the set-up before dGrRho is
    // cleared, so 7.0 remains.
    recorder->ScriptAnswer(MessageResult::No);
    EXPECT_EQ(anal.KyrInitAnalysis(), 0);
    EXPECT_EQ(anal.dGrRho, 7.0);
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "Injected Current is too low (Iinj=0.050 A, Imin = 0.100 A)\r\nContinue ?"});

    recorder->Clear();
    daq.dCurrentRms = 0.1;  // equal to the minimum: no question
    EXPECT_EQ(anal.KyrInitAnalysis(), 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(anal.dGrRho, 0.0);
}

TEST_F(AnalysisFixture, DispatchHandlesOscilloscopeAndUnknownFunctions) {
    iKyrFunction = 9;
    anal.dGrRho = 3.0;
    EXPECT_EQ(anal.KyrInitAnalysis(), 1);
    EXPECT_EQ(anal.KyrDataAnalysis(), 1);
    // Function 9 passes both calls without touching the resistivity, whereas the unknown function
    // 12 clears it before failing.
    EXPECT_EQ(anal.dGrRho, 3.0);

    iKyrFunction = 12;
    EXPECT_EQ(anal.KyrInitAnalysis(), 0);
    EXPECT_EQ(anal.dGrRho, 0.0);
    EXPECT_EQ(anal.KyrDataAnalysis(), 0);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Invalid iKyrFunction in KyrInitAnalysis()",
                                                    "Invalid iKyrFunction in KyrDataAnalysis()"}));
}

TEST_F(AnalysisFixture, MissingCaseDataStopsTheAnalysis) {
    iKyrFunction = 0;
    // One probe channel without data is enough to stop the set-up, and it stops before the old
    // result is cleared.
    daq.vTransferReduced[3].clear();
    anal.dGrRho = 5.0;
    EXPECT_EQ(anal.KyrInitAnalysis(), 0);
    EXPECT_EQ(anal.dGrRho, 5.0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "No measured data for this case: the analysis cannot run.");
}

TEST_F(AnalysisFixture, GroundImpedanceCaseRunsFromSetUpToFittedImpedance) {
    // At sample 0 the grid term is 0.008 and H is 0.3, so Zg = 150 * 0.008 * 0.3 / 0.308 = 1.17
    // ohm.
    const std::vector<std::complex<double>> zg =
        SynthesiseData(150.0, [](std::complex<double> s, double) { return 0.3 + 0.05 * s; });
    iKyrFunction = 0;
    anal.SetKyrModelSkipDefaults();
    ASSERT_EQ(anal.KyrInitAnalysis(), 1);
    // The initial guess matches the high-frequency resistance of the measured data.
    EXPECT_NEAR(anal.rho_var * model.dGrdResFreOvRho, anal.cInitialGuessHigh.real(), 1e-12);
    ASSERT_EQ(anal.KyrDataAnalysis(), 1);
    EXPECT_EQ(anal.nActiveProbes, 6);
    // Samples near the start, in the middle and at the end of the 32.
    for (int b : {1, 8, 31})
        EXPECT_LT(std::abs(anal.pGroundModelZ[b] - zg[b]), 0.02 * std::abs(zg[b])) << b;
    EXPECT_TRUE(Messages().empty());
    // The run must leave the two soil layers of the case in place.
    const auto& layers = data.GetSoilLayers();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].dThickness, 6.7);
}

}  // namespace
