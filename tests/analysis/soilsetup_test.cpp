// Set-up of the development soil method: the apparent resistivities of the three probe pairs give
// the start states and their limits; a reversed pair stops it; a failed estimation leaves the
// method's failure values.

#include <cmath>
#include <memory>
#include <numbers>

#include "analysisfixture.h"
#include "solver/ccondseg.h"
#include "tests/solver/m139slvrtestaccess.h"

namespace {

class SoilSetup : public AnalysisFixture {
protected:
    // A Wenner-like line: current electrode at -40 m, return at +40 m, blue probes at -30, -20,
    // -10 m, yellow ones at +30, +20, +10 m, the reference at 0; 0.5 m rods.
    static constexpr double kX[9] = {-40, 40, 30, 20, 10, -30, -20, -10, 0};
    static constexpr double kRho = 80.0;

    void SetUp() override {
        AnalysisFixture::SetUp();
        slvr.ConductorSegments().Clear();
        SolverState(slvr).iFirstSegOfGroup.clear();
        for (int g = 0; g < 9; ++g) {
            auto segment = std::make_unique<CCondSeg>(&data, &slvr);
            segment->ptEnd1.Set(kX[g], 0.0, 0.0);
            segment->ptEnd2.Set(kX[g], 0.0, -0.5);
            segment->dDiameter = 0.01;
            segment->iGroup = g;
            segment->UpdateGeometry(0);
            slvr.ConductorSegments().Append(std::move(segment));
            SolverState(slvr).iFirstSegOfGroup.push_back(g);
        }
        SolverState(slvr).iFirstSegOfGroup.push_back(9);
        SolverState(slvr).nGndGroups = 9;
        SolverState(slvr).nSegments = 9;
        // What the measurement model hands the analysis of that segmentation.
        model.nGndGroups = 9;
        model.firstSegmentCentre.clear();
        for (int g = 0; g < 9; ++g)
            model.firstSegmentCentre.push_back(std::array{kX[g], 0.0});
        // Point electrodes on a uniform soil, current in at the return and out at the current
        // electrode: probe potentials less the reference's (0 on the symmetric line).
        for (int j = 0; j < KyrAnal::kProbes; ++j) {
            const double x = kX[j + 2];
            const double v = kRho / (2 * std::numbers::pi) * (1 / std::abs(x - 40) - 1 / std::abs(x + 40));
            daq.vTransferReduced[j].assign(anal.nFreqSamples, Complex(v, 0.0));
        }
        iKyrFunction = 1;
    }
};

TEST_F(SoilSetup, ApparentResistivitiesGiveTheStatesAndTheirLimits) {
    ASSERT_EQ(anal.KyrInitSoil(), 1) << ::testing::PrintToString(Messages());
    // Every pair reads the soil's own resistivity on a uniform soil.
    EXPECT_NEAR(anal.rho_var, kRho, 1e-9 * kRho);
    EXPECT_EQ(anal.nGrStates, 3);
    EXPECT_NEAR(anal.dSoilState[0], kRho, 1e-9 * kRho);
    EXPECT_NEAR(anal.dSoilState[2], 20.0, 1e-9) << "the innermost pair's spacing";
    // Depth limits from a quarter of that spacing to the middle of the current electrode and the
    // innermost probes: (2 x 30 + 20) / 2.
    EXPECT_NEAR(anal.dGrStateLower[2], 5.0, 1e-9);
    EXPECT_NEAR(anal.dGrStateUpper[2], 40.0, 1e-9);
    EXPECT_NEAR(anal.dSoilRefDepth, 40.0, 1e-9);
    EXPECT_NEAR(anal.dGrStateLower[0], 0.7 * kRho, 1e-9 * kRho);
    EXPECT_NEAR(anal.dCaseStateUpper[1], 1.3 * kRho, 1e-9 * kRho);
    EXPECT_NEAR(anal.dSoilStep[1], 0.06 * kRho, 1e-9 * kRho);
    for (int j = 0; j < KyrAnal::kProbes; ++j)
        EXPECT_EQ(anal.dSoilWeightKYR[j], 1.0);
    // The case's values for a combined analysis are kept for its results file.
    const AnalysisResultValues& kept = anal.CaseResults();
    EXPECT_EQ(kept.scalar, anal.dSoilRefDepth);
    ASSERT_EQ(kept.kArrays[0].size(), 3u);
    EXPECT_EQ(kept.kArrays[0][2], 5.0);
    EXPECT_EQ(kept.m, anal.nFreqSamples);
}

TEST_F(SoilSetup, ReversedPairStopsTheSetUp) {
    // Probe 2B reads above 2Y at sample 7 (samples from 0.06 x 32 = 1.92, i.e. 1, on count).
    const Complex reading = daq.vTransferReduced[4][7];
    daq.vTransferReduced[4][7] = Complex(5.0, 0.0);
    EXPECT_EQ(anal.KyrInitSoil(), 0);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"negative soil resistivity measurement...",
                                        "Check probe placement...Possible YELLOW/BLUE probe reversal"}));
    // The same reading at sample 0 is not looked at.
    daq.vTransferReduced[4][7] = reading;
    daq.vTransferReduced[4][0] = Complex(5.0, 0.0);
    EXPECT_EQ(anal.KyrInitSoil(), 1);
}

TEST_F(SoilSetup, FailedEstimationLeavesTheFailureValues) {
    ASSERT_EQ(anal.KyrInitSoil(), 1);
    // Without the solver's group admittances no trial soil can be evaluated.
    EXPECT_EQ(anal.KyrAnalysisFunction2(), 0);
    EXPECT_EQ(anal.dSoilState[0], 999.9);
    EXPECT_EQ(anal.dSoilState[1], 999.9);
    EXPECT_EQ(anal.dSoilState[2], 30.449520000000003);
}

}  // namespace
