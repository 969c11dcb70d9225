// The three optimisers: layered soils recovered from measurements of known soils, and their
// documented end states (no iterations, convergence by step halving, a line search at a limit).

#include <gtest/gtest.h>

#include "tests/soil/soiltestsupport.h"

namespace {

using soiltest::RecordedUser;
using soiltest::Relative;

struct TwoLayerCase {
    const char* name;
    int method;  // 0 pattern search, 1 steepest descent, 2 Powell
    double rho1, rho2, h;
};

void PrintTo(const TwoLayerCase& c, std::ostream* os) {
    *os << c.name;
}

class TwoLayerRecovery : public ::testing::TestWithParam<TwoLayerCase> {};

// Wenner data of the 11-point traverse from Tagg's two-layer series, with probes short enough for the
// point kernels. Each method stops on its tolerance, once the objective (sum of squared log misfits)
// falls below 1e-4, which used to leave a parameter up to a few per cent off where a resistivity and
// the layer height trade off; the fit then goes on to convergence and the soil comes back within
// 0.5 %, the image series' truncation being all that is left between data and model.
TEST_P(TwoLayerRecovery, WennerTraverseGivesBackTheSoil) {
    RecordedUser user;
    const TwoLayerCase& c = GetParam();
    CSoil soil(nullptr, nullptr, nullptr);
    soiltest::SetWennerData(soil, soiltest::kTraverse,
                            soiltest::TaggWennerResistances(c.rho1, c.rho2, c.h, soiltest::kTraverse), 0.01);
    soil.iOptimizationMethod = c.method;
    ASSERT_TRUE(soiltest::RunAndWait(soil));
    ASSERT_EQ(soil.vSoilLayers.size(), 2u);
    EXPECT_LT(Relative(soil.vSoilLayers[0].dResistivity, c.rho1), 0.005);
    EXPECT_LT(Relative(soil.vSoilLayers[1].dResistivity, c.rho2), 0.005);
    EXPECT_LT(Relative(soil.vSoilLayers[0].dThickness, c.h), 0.005);
    EXPECT_EQ(soil.vSoilLayers[1].dThickness, 0.0);
    EXPECT_LT(soil.dSoilObjective, 1e-6);
    EXPECT_EQ(soil.iFitConverged, 1);
    EXPECT_TRUE(user->Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Methods, TwoLayerRecovery,
                         ::testing::Values(TwoLayerCase{"PatternSearchRisingSoil", 0, 100.0, 400.0, 2.0},
                                           TwoLayerCase{"PatternSearchFallingSoil", 0, 300.0, 50.0, 3.0},
                                           TwoLayerCase{"SteepestDescentRisingSoil", 1, 100.0, 400.0, 2.0},
                                           TwoLayerCase{"SteepestDescentFallingSoil", 1, 300.0, 50.0, 3.0},
                                           TwoLayerCase{"PowellRisingSoil", 2, 100.0, 400.0, 2.0},
                                           TwoLayerCase{"PowellFallingSoil", 2, 300.0, 50.0, 3.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UniformSoil, TwoLayerFitGivesBothLayersItsResistivity) {
    RecordedUser user;
    CSoil soil(nullptr, nullptr, nullptr);
    std::vector<double> ohms;
    for (double a : soiltest::kTraverse)
        ohms.push_back(250.0 / (2 * soiltest::kPi * a));
    soiltest::SetWennerData(soil, soiltest::kTraverse, ohms, 0.01);
    ASSERT_TRUE(soiltest::RunAndWait(soil));
    EXPECT_LT(Relative(soil.vSoilLayers[0].dResistivity, 250.0), 0.01);
    EXPECT_LT(Relative(soil.vSoilLayers[1].dResistivity, 250.0), 0.01);
}

// A conductive middle layer: a Wenner traverse resolves its conductance h2 / rho2 rather than
// either value (the equivalence of thin layers), so that is what must come back; the outer layers
// come back themselves. The data come from the solver's complex images of the soil.
TEST(ThreeLayerRecovery, PatternSearchGivesBackTheOuterLayersAndTheMiddleConductance) {
    RecordedUser user;
    const std::vector<SoilLayer> truth{{1.5, 100.0, 10.0}, {4.0, 30.0, 10.0}, {0.0, 150.0, 10.0}};
    const std::vector<double> ohms = soiltest::KernelWennerResistances(truth, soiltest::kTraverse);
    ASSERT_EQ(ohms.size(), soiltest::kTraverse.size());
    CSoil soil(nullptr, nullptr, nullptr);
    soiltest::SetWennerData(soil, soiltest::kTraverse, ohms, 0.01);
    soil.nSoilLayers = 3;
    ASSERT_TRUE(soiltest::RunAndWait(soil));
    ASSERT_EQ(soil.vSoilLayers.size(), 3u);
    const auto& fit = soil.vSoilLayers;
    EXPECT_LT(Relative(fit[0].dResistivity, 100.0), 0.03);
    EXPECT_LT(Relative(fit[0].dThickness, 1.5), 0.05);
    EXPECT_LT(Relative(fit[2].dResistivity, 150.0), 0.05);
    EXPECT_LT(Relative(fit[1].dThickness / fit[1].dResistivity, 4.0 / 30.0), 0.05);
    EXPECT_LT(soil.dSoilObjective, 1e-4);
}

/// A Wenner soil object set up (limits, segments) on Tagg data of 100 / 2 m / 400 ohm-m, the state
/// moved to `state`.
struct SetUpWenner {
    RecordedUser user;
    CSoil soil{nullptr, nullptr, nullptr};

    SetUpWenner() {
        soiltest::SetWennerData(soil, soiltest::kTraverse,
                                soiltest::TaggWennerResistances(100.0, 400.0, 2.0, soiltest::kTraverse),
                                0.01);
        soil.ProcessDependentData(0);
        soil.Wenner_SetupInterpretation();
        soil.nModelEvaluations = 0;
    }
    /// Measured values of the kernel model at 100 / 2 m / 400 ohm-m: data and model agree exactly
    /// at that soil.
    void ExactKernelData() {
        const std::vector<SoilLayer> truth{{2.0, 100.0, 10.0}, {0.0, 400.0, 10.0}};
        const std::vector<double> ohms = soiltest::KernelWennerResistances(truth, soiltest::kTraverse);
        for (std::size_t i = 0; i < ohms.size(); ++i)
            soil.vSoilMeas[i].dSoilMeasLog = std::log(ohms[i] / soil.dSoilNormalization);
    }
    void MoveTo(double rho1, double rho2, double h) {
        soil.dSoilState[0] = rho1;
        soil.dSoilState[1] = rho2;
        soil.dSoilState[2] = h;
    }
};

TEST(Optimisers, WithoutIterationsEachMethodEvaluatesTheStartOnce) {
    for (int method : {0, 1, 2}) {
        SetUpWenner w;
        w.soil.nMaxIterations = 0;
        const int result = method == 0   ? w.soil.PatternSearch()
                           : method == 1 ? w.soil.SteepestDescent()
                                         : w.soil.PowellMinimization();
        EXPECT_EQ(result, 1) << "method " << method;
        EXPECT_EQ(w.soil.nModelEvaluations, 1) << "method " << method;
    }
}

TEST(Optimisers, PatternSearchStopsByStepHalvingWhenNoTrialImproves) {
    SetUpWenner w;
    w.MoveTo(100.0, 400.0, 2.0);
    ASSERT_TRUE(w.soil.ComputeSoilModel());
    w.soil.dSoilObjective = 0.0;  // nothing can improve on it
    std::copy(std::begin(w.soil.dSoilState), std::end(w.soil.dSoilState), w.soil.dSoilStateBase);
    for (int i = 0; i < 3; ++i)
        w.soil.dSoilDState[i] = 1e-7 * w.soil.dSoilState[i];
    w.soil.vSoilTrials.clear();
    int converged = 0;
    w.soil.AcceptBestTrial(&converged);
    EXPECT_EQ(converged, 1);
    EXPECT_EQ(w.soil.nStepHalvings, 1);
    EXPECT_NEAR(w.soil.dSoilDState[0], 0.5e-5, 1e-12);
}

// The sweep's trials are evaluated on copies; the search keeps their model values, which must be
// those of the state it ends at.
TEST(Optimisers, PatternSearchEndsWithTheModelOfItsState) {
    SetUpWenner w;
    w.soil.nMaxIterations = 6;
    ASSERT_EQ(w.soil.PatternSearch(), 1);
    ASSERT_GT(w.soil.nSoilIteration, 0);
    std::vector<double> kept;
    for (const CSoilMeasurement& m : w.soil.vSoilMeas) {
        kept.push_back(m.dSoilModelLog);
        EXPECT_EQ(m.dBestModelOhms, m.dSoilModelOhms);
    }
    const double objective = w.soil.dSoilObjective;
    ASSERT_TRUE(w.soil.ComputeSoilModel());
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(w.soil.vSoilMeas[i].dSoilModelLog, kept[i]) << i;
    EXPECT_EQ(w.soil.ObjectiveFunction(), objective);
}

TEST(Optimisers, SteepestDescentAtTheMinimumConvergesAtOnce) {
    SetUpWenner w;
    w.ExactKernelData();
    w.MoveTo(100.0, 400.0, 2.0);
    ASSERT_EQ(w.soil.SteepestDescent(), 1);
    EXPECT_EQ(w.soil.nSoilIteration, 0);
    EXPECT_EQ(w.soil.dSoilState[0], 100.0);
    EXPECT_EQ(w.soil.dSoilState[2], 2.0);
    // The start, then four gradient tries of 2n one-sided states, every neighbour worse.
    EXPECT_EQ(w.soil.nModelEvaluations, 1 + 4 * 6);
}

// The convergence steps from a state the tolerance left in the valley where the top resistivity and
// the layer height trade off: the exact soil of kernel data, in a few iterations, each of n
// difference states and three damped steps.
TEST(Optimisers, ConvergenceGoesDownTheValleyToTheSoil) {
    SetUpWenner w;
    w.ExactKernelData();
    w.MoveTo(103.0, 396.0, 2.08);
    ASSERT_EQ(w.soil.ConvergeFit(), 1);
    EXPECT_EQ(w.soil.iFitConverged, 1);
    EXPECT_LT(Relative(w.soil.dSoilState[0], 100.0), 1e-5);
    EXPECT_LT(Relative(w.soil.dSoilState[1], 400.0), 1e-5);
    EXPECT_LT(Relative(w.soil.dSoilState[2], 2.0), 1e-5);
    EXPECT_LT(w.soil.nModelEvaluations, 100);
    ASSERT_EQ(w.soil.vSoilLayers.size(), 2u);
    EXPECT_EQ(w.soil.vSoilLayers[0].dResistivity, w.soil.dSoilState[0]);
    EXPECT_DOUBLE_EQ(w.soil.dSoilObjective, w.soil.ObjectiveFunction()) << "the records hold its model";
}

// A limit on which the fit stands moves out by its factor while the data pull the fit past it (the
// method's box leaves out a bottom resistivity above 1.5 times the largest apparent one); a factor
// of 1 keeps the limit where it is.
TEST(Optimisers, ConvergencePushesOutTheLimitThatHoldsTheFitBack) {
    for (double factor : {1.5, 1.0}) {
        SetUpWenner w;
        w.soil.dMaxRhoFactor = factor;
        w.soil.dSoilStateMax[1] = 350.0;
        w.MoveTo(100.0, 350.0, 2.0);
        ASSERT_EQ(w.soil.ConvergeFit(), 1) << factor;
        if (factor > 1.0) {
            EXPECT_LT(Relative(w.soil.dSoilState[1], 400.0), 0.005);
            EXPECT_DOUBLE_EQ(w.soil.dSoilStateMax[1], 350.0 * 1.5);
        } else {
            EXPECT_EQ(w.soil.dSoilState[1], 350.0);
            EXPECT_EQ(w.soil.dSoilStateMax[1], 350.0);
        }
    }
}

// A finish request ends the convergence where it stands: the fit has not converged.
TEST(Optimisers, FinishRequestStopsTheConvergenceUnconverged) {
    SetUpWenner w;
    w.MoveTo(110.0, 380.0, 2.3);
    w.soil.iSoilFinish = 1;
    ASSERT_EQ(w.soil.ConvergeFit(), 1);
    EXPECT_EQ(w.soil.iFitConverged, 0);
    EXPECT_EQ(w.soil.dSoilState[0], 110.0);
    w.soil.iSoilFinish = 0;
    w.soil.iSoilStop = 1;
    EXPECT_EQ(w.soil.ConvergeFit(), 0) << "a stop request fails the fit";
}

TEST(Optimisers, DescentLineSearchFromAnUpperLimitKeepsTheState) {
    SetUpWenner w;
    w.MoveTo(w.soil.dSoilStateMax[0], 300.0, 3.0);
    std::copy(std::begin(w.soil.dSoilState), std::end(w.soil.dSoilState), w.soil.dSoilStateBase);
    std::fill(std::begin(w.soil.dSoilDirection), std::end(w.soil.dSoilDirection), 0.0);
    w.soil.dSoilDirection[0] = 1.0;
    int converged = 0;
    ASSERT_EQ(w.soil.DescentLineSearch(&converged), 1);
    EXPECT_EQ(w.soil.dSoilState[0], w.soil.dSoilStateMax[0]);
    ASSERT_TRUE(w.soil.ComputeSoilModel());
    EXPECT_DOUBLE_EQ(w.soil.dSoilObjective, w.soil.ObjectiveFunction());
}

}  // namespace
