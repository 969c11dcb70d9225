/*
 * Checks KyrAnal's soil estimation against synthetic data whose soil is known beforehand. The
 * fixture replaces the solver's admittance step with an analytic one, and that same formula
 * produces the measured data, so a correct search can come back to the soil that was put in. A
 * test normally calls Measure to set the data and then Start to set the first guess and its steps,
 * before it runs the estimation or one of its parts. The group count is shared state, read anew at
 * each solve, so a test may change it after the set-up.
 */
#include <cmath>
#include <numbers>

#include "analysisfixture.h"
#include "numeric/cmatrix.h"

namespace {

// A soil test on one line: the "ground" electrode at 0, the current electrode at 30 m and the three
// probe pairs between them, probe i near the current electrode and probe i + 3 mirrored near the
// ground electrode. The group admittances come from the point-source image series of a two-layer
// soil, written here without the solver.
class SoilEstimationTest : public AnalysisFixture {
protected:
    static constexpr double kSpan = 30.0;

    void SetUp() override {
        AnalysisFixture::SetUp();
        const double offsets[3] = {3.0, 6.0, 10.0};
        // Group order matters: 0 and 1 are the two current-carrying electrodes and probe j is
        // group j + 2. The finished list is 0, 30, 27, 24, 20, 3, 6, 10 m.
        x = {0.0, kSpan};
        for (int i = 0; i < 3; ++i) {
            x.push_back(0.0);
            x[2 + i] = kSpan - offsets[i];
        }
        for (int i = 0; i < 3; ++i)
            x.push_back(offsets[i]);
        // The model's count and the fixture's own must agree, since Admittances sizes its matrix
        // from the latter.
        model.nGndGroups = groups;
        for (int j = 0; j < KyrAnal::kProbes; ++j)
            anal.dSoilWeightKYR[j] = 1.0;
        MeasurementModelSteps steps;
        // The image series needs no conductor segments, so segmentation only has to report
        // success.
        steps.groundSegmentation = [](M139Slvr&, MeasurementModelResult&, int) { return 1; };
        steps.groupAdmittances = [this](M139Slvr&, MeasurementModelResult& r) { return Admittances(r); };
        anal.SetMeasurementModelSteps(steps);
        anal.nGrStates = 3;
        // Clears every limit first, so that entries beyond the three soil states (upper
        // resistivity, lower resistivity, depth) stay zero.
        anal.dGrStateLower = {};
        anal.dGrStateUpper = {};
        const double lower[3] = {10.0, 10.0, 0.5}, upper[3] = {1000.0, 1000.0, 20.0};
        for (int k = 0; k < 3; ++k) {
            anal.dGrStateLower[k] = lower[k];
            anal.dGrStateUpper[k] = upper[k];
        }
    }

    /// Surface potential per ampere at distance r of a point source on a two-layer soil.
    static double Potential(double r, double rho1, double rho2, double h) {
        // Reflection coefficient of the layer boundary: 100 over 300 ohm-m gives 200 / 400 = 0.5.
        // Equal resistivities give 0, which leaves only the uniform-soil term 1 / r.
        const double k = (rho2 - rho1) / (rho2 + rho1);
        double sum = 1.0 / r, kn = 1.0;
        // kn holds k to the power n. Each pass adds a pair of images at depth 2nh, and the terms
        // shrink quickly as long as k is well inside -1 to 1.
        for (int n = 1; n < 400; ++n) {
            kn *= k;
            sum += 2.0 * kn / std::hypot(r, 2.0 * n * h);
        }
        return rho1 * sum / (2.0 * std::numbers::pi);
    }

    /// The group admittances of the set-up's point electrodes in the ground model's soil.
    int Admittances(MeasurementModelResult& result) {
        const std::vector<SoilLayer>& layers = data.GetSoilLayers();
        const double rho1 = layers[0].dResistivity, rho2 = layers[1].dResistivity, h = layers[0].dThickness;
        CMatrix r(groups, groups);
        // Fills r with mutual resistances. A group's distance to itself is taken as 0.1 m because
        // the potential grows without bound at zero. Group 8 is put 40 m beyond its nominal
        // position, which makes it 40 m from group 0 and 70 m from group 1.
        for (int a = 0; a < groups; ++a)
            for (int b = 0; b < groups; ++b)
                r.entry[a][b] =
                    Potential(a == b ? 0.1 : std::abs(XOf(a) - XOf(b)) + (a == 8 || b == 8 ? 40.0 : 0.0),
                              rho1, rho2, h);
        if (!r.Invert(true))
            return 0;
        // The result may still hold an earlier solve's rows, and appending to them would give a
        // matrix of the wrong size.
        result.GrGrpAdmittance.clear();
        for (int a = 0; a < groups; ++a)
            result.GrGrpAdmittance.emplace_back(r.entry[a], r.entry[a] + groups);
        return 1;
    }
    // Only eight positions are stored, so the optional ninth group must not index x.
    double XOf(int group) const { return group < 8 ? x[group] : 0.0; }

    /// Measured data of the set-up at a known soil.
    void Measure(double rho1, double rho2, double h) {
        // The soil has to be in place first, because Admittances reads its layers from the ground
        // model.
        data.SetSoilLayers({SoilLayer{h, rho1, 10.0}, SoilLayer{0.0, rho2, 10.0}});
        MeasurementModelResult measured;
        ASSERT_EQ(Admittances(measured), 1);
        CMatrix z(groups, groups);
        for (int a = 0; a < groups; ++a)
            for (int b = 0; b < groups; ++b)
                z.entry[a][b] = measured.GrGrpAdmittance[a][b];
        // Inverting the admittances again gives back the impedances from which the probe voltages
        // are taken.
        ASSERT_EQ(z.Invert(true), 1);
        // One ampere enters at group 1 and leaves at group 0, so a probe reads the difference of
        // two impedances. Probe 0 is 3 m from group 1 and 27 m from group 0 and reads positive;
        // its mirror, probe 3, reads the same value negated. The value is real and equal at every
        // frequency sample.
        for (int j = 0; j < KyrAnal::kProbes; ++j)
            daq.vTransferReduced[j].assign(anal.nFreqSamples,
                                           Complex(z.entry[j + 2][1] - z.entry[j + 2][0], 0.0));
        anal.CopyTransferData();
    }

    // The steps are a fraction of each state: 130, 240 and 4 with step 0.2 give 26, 48 and 0.8.
    void Start(double rho1, double rho2, double h, double step) {
        anal.dSoilState = {};
        anal.dSoilState[0] = rho1, anal.dSoilState[1] = rho2, anal.dSoilState[2] = h;
        anal.dSoilStep = {};
        anal.dSoilStep[0] = step * rho1, anal.dSoilStep[1] = step * rho2, anal.dSoilStep[2] = step * h;
    }

    int groups = 8;
    std::vector<double> x;
};

TEST_F(SoilEstimationTest, RecoversATwoLayerSoilFromSyntheticMeasurements) {
    Measure(100.0, 300.0, 3.0);
    Start(130.0, 240.0, 4.0, 0.2);
    ASSERT_EQ(anal.KyrSoilEstimation(), 1) << ::testing::PrintToString(Messages());
    EXPECT_NEAR(anal.dSoilState[0], 100.0, 2.0);
    EXPECT_NEAR(anal.dSoilState[1], 300.0, 10.0);
    EXPECT_NEAR(anal.dSoilState[2], 3.0, 0.15);
    // The estimate must also reach the general state vector unchanged, hence the exact comparison.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(anal.dGrState[k], anal.dSoilState[k]);
    // Confidence grows with the error level.
    for (int s = 0; s < 3; ++s)
        for (int j = 2; j < KyrAnal::kSoilLevels; ++j)
            EXPECT_GE(anal.pSoilConfidence[s][j], anal.pSoilConfidence[s][j - 1]);
    EXPECT_TRUE(Messages().empty()) << anal.dSoilState[0] << " " << anal.dSoilState[1] << " "
                                    << anal.dSoilState[2] << " objective " << anal.dSoilObjBest;
}

TEST_F(SoilEstimationTest, ReferenceElectrodeDifferenceIsSubtracted) {
    groups = 9;
    model.nGndGroups = 9;
    Start(100.0, 300.0, 3.0, 0.1);
    // No measured data is needed here, as only the model's probe factors are compared.
    ASSERT_EQ(anal.ComputeSoilModelOne(), 1);
    const MeasurementModelResult::GroupMatrix& z = model.GrGrpImpedance;
    ASSERT_EQ(z.size(), 9u);
    for (int j = 0; j < KyrAnal::kProbes; ++j)
        EXPECT_NEAR(anal.dSoilProbeFactor[j], z[j + 2][1] - z[j + 2][0] + z[8][0] - z[8][1], 1e-12);
    // Guards the loop above: if the reference term were zero, the check would pass without the
    // subtraction.
    EXPECT_NE(z[8][0] - z[8][1], 0.0);
}

TEST_F(SoilEstimationTest, AWrongNumberOfGroupsStopsTheEstimation) {
    Measure(100.0, 300.0, 3.0);
    // The count drops only after Measure, which needs a matrix row for every probe up to group 7.
    groups = 7;
    model.nGndGroups = 7;
    Start(200.0, 200.0, 6.0, 0.3);
    EXPECT_EQ(anal.KyrSoilEstimation(), 0);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Invalid Number of Groups= 7, Soil Measurement Function\r\n"
                                       "Correct your probe data and rerun\r\n"});
}

TEST_F(SoilEstimationTest, StatesAndStepsAreKeptInsideTheirLimits) {
    // In the first case the sum 251 is kept while the ratio is brought to 99: 248.49 / 2.51. In
    // the others a step is cut to 0.49 of the distance to the nearer limit where it would exceed
    // that: 900 is 100 below 1000, so 90 becomes 49, while the step of 10 on 100 stays.
    struct Case {
        const char* name;
        double rho1, rho2, depth, step;
        double expected1, expected2;
        std::array<double, 3> steps;
    } cases[] = {
        {"ratio above the limit", 250.0, 1.0, 5.0, 0.01, 248.49, 2.51, {2.5, 0.01, 0.05}},
        {"near the upper limits", 900.0, 100.0, 19.0, 0.1, 900.0, 100.0, {49.0, 10.0, 0.49}},
        {"near the lower limits", 12.0, 100.0, 0.8, 0.5, 12.0, 100.0, {0.98, 48.951, 0.147}},
    };
    // Lowered from 10 so that the first case meets the ratio limit and not the lower bound of the
    // second resistivity.
    anal.dGrStateLower[1] = 0.1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.rho1, c.rho2, c.depth, c.step);
        ASSERT_EQ(anal.SoilAdjustStates(), 1);
        EXPECT_NEAR(anal.dSoilState[0], c.expected1, 0.005);
        EXPECT_NEAR(anal.dSoilState[1], c.expected2, 0.005);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(anal.dSoilStep[k], c.steps[k], 1e-9) << k;
    }
}

TEST_F(SoilEstimationTest, StepsAlreadySmallSkipTheGrid) {
    Measure(100.0, 300.0, 3.0);
    Start(100.0, 300.0, 3.0, 1e-7);
    // The step captures this counter by reference, so the estimation has to run inside this test
    // body.
    int solves = 0;
    MeasurementModelSteps steps;
    steps.groupAdmittances = [this, &solves](M139Slvr&, MeasurementModelResult& r) {
        ++solves;
        return Admittances(r);
    };
    anal.SetMeasurementModelSteps(steps);
    ASSERT_EQ(anal.KyrSoilEstimation(), 1);
    EXPECT_EQ(anal.dSoilObjBest, 1e8);  // no grid evaluated
    EXPECT_GT(solves, 0);               // the confidence computation ran
}

TEST_F(SoilEstimationTest, DebugListingsEndWithTheirLastLine) {
    Start(100.0, 300.0, 3.0, 0.1);
    // Entry 26 is the last of a 3 x 3 x 3 grid (2 * 9 + 2 * 3 + 2). Index 2 stands for state plus
    // step, hence 110, 330 and 3.3 in the expected line.
    anal.dSoilGridTable[26] = 1.5;
    // The last sample of the last probe, so the changed value must appear at the very end of the
    // listing.
    anal.pProbeCoherence[5][anal.nFreqSamples - 1] = 0.25;
    const struct {
        const char* name;
        int (KyrAnal::*listing)();
        std::string last;
    } cases[] = {
        {"soil grid", &KyrAnal::DebugKyrAnalysisPthree003,
         "  26 2 2 2  110.000  330.000    3.300      1.50000\n"},
        {"soil", &KyrAnal::DebugKyrAnalysisSoil001, "\n"},
        {"coherence", &KyrAnal::DebugKyrAnalysisCoherence,
         "RedCoherence:  0.99  0.99  0.99  0.99  0.99  0.25\n"},
        {"analysis", &KyrAnal::DebugKyrAnalysis001,
         "   5      1    0.0000    0.0000    0.0008    0.0008    0.0005\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ((anal.*c.listing)(), 1);
        EXPECT_EQ(anal.sAnalysisText, c.last);
    }
    // For these two listings only the return value is checked.
    EXPECT_EQ(anal.DebugKyrAnalysis002(), 1);
    EXPECT_EQ(anal.DebugKyrAnalysisPsix003(), 1);
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
