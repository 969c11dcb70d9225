/*
 * Checks how an analysis chooses its voltage probes and derives its starting values from reduced
 * transfer data. The tests write coherence, quality grades, in-use flags and transfer samples
 * straight into the fixture's analysis and acquisition objects, call one step, and read back the
 * active flags, the probe count and the shown messages. Selection comes first in this chain: the
 * outlier check, the initial guess and the set-ups work on the active flags. Later tests cover the
 * two-layer soil reset and the set-ups for transfer voltage and pole grounds, which combine
 * several of these steps.
 */
#include "analysisfixture.h"

namespace {

// A probe has to pass three independent tests here: enough coherent samples, not removed by the
// user, and a quality grade above the poorest. Probes 0, 2 and 3 pass all of them.
TEST_F(AnalysisFixture, CoherenceTestKeepsProbesWithAQuarterOfGoodSamples) {
    anal.SetReducedSpectrum(10, 10.0);
    for (int j = 0; j < KyrAnal::kProbes; ++j)
        std::fill(anal.pProbeCoherence[j].begin(), anal.pProbeCoherence[j].end(), 0.99);
    // Probe 1Y passes in exactly 2 of 10 samples (2 >= 10 / 4); probe 2Y in 1.
    std::fill(anal.pProbeCoherence[0].begin(), anal.pProbeCoherence[0].end(), 0.5);
    // The limit is an integer division, 10 / 4 = 2, so two good samples are just enough while the
    // single one of the next probe is not.
    anal.pProbeCoherence[0][3] = anal.pProbeCoherence[0][7] = 0.95;
    std::fill(anal.pProbeCoherence[1].begin(), anal.pProbeCoherence[1].end(), 0.5);
    anal.pProbeCoherence[1][3] = 0.95;
    daq.PROBE_USED_FLAG[5] = 0;  // REMOVE ticked
    daq.iSignalQuality[4] = 0;   // poorest grade
    ASSERT_EQ(anal.ProbeSelectionAll(), 1);
    EXPECT_EQ(anal.iProbeActive, (std::array<int, 6>{1, 0, 1, 1, 0, 0}));
    EXPECT_EQ(anal.nActiveProbes, 3);
    // The list holds the indices of the active probes packed to the front, with -1 in the unused
    // places.
    EXPECT_EQ(anal.iActiveProbeList, (std::array<int, 6>{0, 2, 3, -1, -1, -1}));
    EXPECT_TRUE(Messages().empty());
}

// Grading four of six probes as poor leaves only two, and the selection then falls back to all
// probes not removed and tells the user. The previous test kept three probes and showed no
// message.
TEST_F(AnalysisFixture, MarginalQualityUsesEveryProbeNotRemoved) {
    for (int j = 2; j < KyrAnal::kProbes; ++j)
        daq.iSignalQuality[j] = 0;
    ASSERT_EQ(anal.ProbeSelectionAll(), 1);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0],
              "Marginal data quality on 4 voltage probes.\r\n"
              "\r\nData from all probes will be processed, except for the probes for which\r\n"
              "the 'REMOVE' box was checked in the Data Acquisition Performance Form.");
    EXPECT_EQ(anal.nActiveProbes, 6);

    // Continuity: no probe passes, the in-use flags are copied; a flag of 2 stays out of the list.
    recorder->Clear();
    iKyrFunction = 7;
    daq.iSignalQuality.fill(0);
    // Flags 0, 2, 4 and 5 equal 1, so four probes count. The 2 is still copied into iProbeActive,
    // so code reading that array must not take nonzero to mean active.
    daq.PROBE_USED_FLAG = {1, 2, 1, 0, 1, 1};
    ASSERT_EQ(anal.ProbeSelectionAll(), 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(anal.iProbeActive[1], 2);
    EXPECT_EQ(anal.nActiveProbes, 4);

    iKyrFunction = 9;
    EXPECT_EQ(anal.ProbeSelectionAll(), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid iKyrFunction in ProbeSelectionAll()"});
}

TEST_F(AnalysisFixture, ProbeWithOutOfLineApparentResistivityIsDropped) {
    // Apparent resistivity r_j = |Re Z(N/2)| / d with d = 1 for every probe.
    model.GrGrpImpedance[0][0] = 0.0;
    const double rho[KyrAnal::kProbes] = {100, 110, 300, 0, 0, 0};
    for (int j = 0; j < KyrAnal::kProbes; ++j) {
        model.pseudo_ge[j] = model.pseudo_cg[j] = 0.0;
        model.pseudo_ce[j] = 1.0;
        // The imaginary part of 5 must not influence the result, since only the real part of the
        // middle sample enters the apparent resistivity.
        daq.vTransferReduced[j][anal.nFreqSamples / 2] = {rho[j], 5.0};
        anal.iProbeActive[j] = j < 3 ? 1 : 0;
    }
    // The deviations from the mean are 70, 60 and 130. The first probe lies exactly on the
    // tolerance and stays, so the comparison has to be strict.
    ASSERT_EQ(anal.RejectInconsistentProbes(), 1);
    // Spread 200 > 0.3 * 400; mean 170, tolerance min(130, 70) = 70: 300 goes, 100 stays.
    EXPECT_EQ(anal.iProbeActive, (std::array<int, 6>{1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(anal.nActiveProbes, 2);
}

TEST_F(AnalysisFixture, InitialGuessAndWeightsComeFromTheUpperSamples) {
    anal.SetReducedSpectrum(10, 10.0);
    // The lower eight samples are set to 50 so that averaging even one of them would shift the
    // guess visibly. Only samples 8 and 9 count, and the two active probes give (2 + 3) / 2 = 2.5.
    for (int j = 0; j < KyrAnal::kProbes; ++j)
        for (int i = 0; i < 10; ++i)
            daq.vTransferReduced[j][i] =
                i >= 8 ? std::complex<double>(2.0 + j, 0.001) : std::complex<double>(50.0, 0);
    anal.iProbeActive = {1, 1, 0, 0, 0, 0};
    ASSERT_EQ(anal.ComputeInitialGuess(), 1);
    EXPECT_NEAR(anal.cInitialGuessHigh.real(), 2.5, 1e-12);
    EXPECT_NEAR(anal.rho_var, 2.5 / model.dGrdResFreOvRho, 1e-9);
    // Weights are filled for all six probes although two are active. The small imaginary part is
    // floored at 1 % of the real mean square: for probe 0 that is 0.04 against 4, hence weights of
    // 25 and 0.25.
    ASSERT_EQ(anal.ComputeProbeWeights(), 1);
    // Samples 8..9 (i2 = 10 - 10/4): real mean squares (2 + j)^2, imaginary ones far below 1 % of the last.
    for (int j = 0; j < KyrAnal::kProbes; ++j) {
        EXPECT_NEAR(anal.prb_wr[j], 1.0 / ((2.0 + j) * (2.0 + j)), 1e-12);
        EXPECT_NEAR(anal.prb_wi[j], 100.0 * anal.prb_wr[j], 1e-9);
    }
    anal.iProbeActive.fill(0);
    EXPECT_EQ(anal.ComputeInitialGuess(), 0);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"No active probes found in KyrAnal::ComputeInitialGuess(1)"});
}

TEST_F(AnalysisFixture, TwoLayerResetKeepsThePermittivitiesOfKeptLayers) {
    data.SetSoilLayers({SoilLayer{3, 50, 4}, SoilLayer{5, 60, 5}, SoilLayer{7, 70, 6}, SoilLayer{0, 80, 7}});
    // The argument becomes the top thickness, and the bottom layer gets thickness 0. Layers beyond
    // the second are dropped.
    anal.ResetTwoLayerSoil(6.7);
    auto layers = data.CopySoilLayers();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].dPermittivity, 4);
    EXPECT_EQ(layers[1].dPermittivity, 5);
    EXPECT_EQ(layers[1].dThickness, 0.0);
    EXPECT_EQ(layers[1].dResistivity, 100.0);

    // With one layer to start from, the second has no permittivity to inherit and receives 10.
    data.SetSoilLayers({SoilLayer{0, 80, 3}});
    anal.ResetTwoLayerSoil(100.0);
    layers = data.CopySoilLayers();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].dThickness, 100.0);
    EXPECT_EQ(layers[0].dPermittivity, 3);
    EXPECT_EQ(layers[1].dPermittivity, 10.0);
}

}  // namespace

namespace {

TEST_F(AnalysisFixture, TransferVoltageSetUpsByMode) {
    iKyrFunction = 6;
    for (int j = 0; j < KyrAnal::kProbes; ++j)
        daq.vTransferReduced[j].assign(anal.nFreqSamples, std::complex<double>(0.5 + 0.1 * j, 0.05));

    // Mode 0: only the yellow probes remain candidates of the estimation, however good the blue ones.
    daq.XFER_VOLTAGE_MODE = 0;
    ASSERT_EQ(anal.InitAnalysis_XF(), 1);
    EXPECT_EQ(anal.iProbeActive, (std::array<int, 6>{1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(anal.nActiveProbes, 3);
    EXPECT_EQ(data.GetSoilLayers()[0].dThickness, 6.7);

    // Mode 1: no soil reset and no measurement model; the segmentation and the probe geometry run.
    int segmentations = 0;
    // Starting from the current steps keeps the probe geometry step in place while the other two
    // are replaced.
    MeasurementModelSteps steps = anal.ModelSteps();
    steps.measurementModel = [](M139Slvr&, MeasurementModelResult&) -> int {
        ADD_FAILURE() << "no measurement model in mode 1";
        return 0;
    };
    steps.groundSegmentation = [&segmentations](M139Slvr&, MeasurementModelResult&, int checks) {
        EXPECT_EQ(checks, 1);
        ++segmentations;
        return 1;
    };
    anal.SetMeasurementModelSteps(steps);
    // A top thickness of 3 differs from the 6.7 that the mode 0 reset writes, so an unwanted reset
    // in mode 1 would show.
    data.SetSoilLayers({SoilLayer{3.0, 50.0, 10.0}, SoilLayer{0.0, 200.0, 10.0}});
    daq.XFER_VOLTAGE_MODE = 1;
    ASSERT_EQ(anal.InitAnalysis_XF(), 1);
    EXPECT_EQ(segmentations, 1);
    EXPECT_EQ(data.GetSoilLayers()[0].dThickness, 3.0);
    EXPECT_EQ(anal.nActiveProbes, 6);
    EXPECT_EQ(anal.pProbeMeasZ[4][7], daq.vTransferReduced[4][7]);

    daq.XFER_VOLTAGE_MODE = 2;
    EXPECT_EQ(anal.InitAnalysis_XF(), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid special_options code in KyrAnal::ReportFunc6()"});
}

TEST_F(AnalysisFixture, PoleGroundSetUpDividesByTheReferenceChannel) {
    iKyrFunction = 10;
    for (int j = 0; j < KyrAnal::kProbes; ++j)
        daq.vTransferReduced[j].assign(anal.nFreqSamples, std::complex<double>(1.0 + j, 1.0));
    daq.vTransferReduced[7].assign(anal.nFreqSamples, std::complex<double>(0.0, 2.0));
    // A zero reference sample gives NaN in both parts of that one quotient, and the set-up still
    // succeeds with the other samples intact.
    daq.vTransferReduced[7][3] = 0.0;
    ASSERT_EQ(anal.InitAnalysis_PG(), 1);
    EXPECT_EQ(anal.pProbeMeasZ[2][5], std::complex<double>(0.5, -1.5));  // (3 + j) / 2j
    EXPECT_TRUE(std::isnan(anal.pProbeMeasZ[2][3].real()) && std::isnan(anal.pProbeMeasZ[2][3].imag()));
}

}  // namespace
