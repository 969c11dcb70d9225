// The confidence table: its logarithmic grid of deviations, rows that never fall, and the cells a
// fit without spare measurements or a component without influence leaves at 0.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "tests/soil/soiltestsupport.h"

namespace {

using soiltest::RecordedUser;

/// A Wenner fit of a two-layer soil (the layers given), set up and moved to the soil itself.
struct FittedWenner {
    RecordedUser user;
    CSoil soil{nullptr, nullptr, nullptr};

    /// `scatter`: relative error laid alternately up and down on the readings.
    FittedWenner(double rho1, double rho2, double h, const std::vector<double>& spacings,
                 double scatter = 0.0) {
        std::vector<double> ohms = soiltest::TaggWennerResistances(rho1, rho2, h, spacings);
        for (std::size_t i = 0; i < ohms.size(); ++i)
            ohms[i] *= 1.0 + (i % 2 == 0 ? scatter : -scatter);
        soiltest::SetWennerData(soil, spacings, ohms, 0.01);
        soil.ProcessDependentData(0);
        soil.Wenner_SetupInterpretation();
        soil.dSoilState[0] = rho1;
        soil.dSoilState[1] = rho2;
        soil.dSoilState[2] = h;
        soil.dMaxProbeLength = 0.01;
    }
};

TEST(ConfidenceTable, DeviationsRunFromATenthToNinetyPercentOnALogarithmicGrid) {
    // Readings scattered by 1 %: the measurements cannot tell a component off by a tenth of a per
    // cent from the fit, and exclude one off by 90 % for certain.
    FittedWenner fit(100.0, 400.0, 2.0, soiltest::kTraverse, 0.01);
    ASSERT_EQ(fit.soil.ComputeConfidenceTable(), 1);
    const int n = fit.soil.nSoilState;
    double** table = fit.soil.dConfidenceTable;
    EXPECT_NEAR(table[n][0], 0.101, 1e-12);
    EXPECT_NEAR(table[n][49], 90.0, 1e-9);
    // A geometric grid between the two ends: each column 1.14869 times the one before.
    const double ratio = std::pow(90.0 / 0.101, 1.0 / 49.0);
    for (int c = 1; c < 50; ++c)
        EXPECT_NEAR(table[n][c] / table[n][c - 1], ratio, 1e-12) << "column " << c;
    for (int k = 0; k < n; ++k)
        for (int c = 0; c < 50; ++c) {
            EXPECT_GE(table[k][c], 0.0);
            EXPECT_LE(table[k][c], 100.0);
            if (c > 0) {
                EXPECT_GE(table[k][c], table[k][c - 1]) << "row " << k << " falls at column " << c;
            }
        }
    for (int k = 0; k < n; ++k) {
        EXPECT_GT(table[k][49], 99.9) << "row " << k;
        EXPECT_LT(table[k][0], 1.0) << "row " << k;
    }
    EXPECT_TRUE(fit.user->Messages().empty());
}

TEST(ConfidenceTable, NoSpareMeasurementsLeaveEveryCellAtZero) {
    FittedWenner fit(100.0, 400.0, 2.0, {1.0, 4.0, 16.0});
    ASSERT_EQ(fit.soil.nSoilValidMeas, fit.soil.nSoilState);
    ASSERT_EQ(fit.soil.ComputeConfidenceTable(), 1);
    for (int k = 0; k < fit.soil.nSoilState; ++k)
        for (int c = 0; c < 50; ++c)
            EXPECT_EQ(fit.soil.dConfidenceTable[k][c], 0.0) << "row " << k << ", column " << c;
}

// Over a uniform soil the layer height changes nothing: its row keeps the value of the column
// before it, 0 throughout.
TEST(ConfidenceTable, AComponentWithoutInfluenceKeepsItsRowAtZero) {
    FittedWenner fit(100.0, 100.0, 2.0, soiltest::kTraverse);
    ASSERT_EQ(fit.soil.ComputeConfidenceTable(), 1);
    for (int c = 0; c < 50; ++c)
        EXPECT_EQ(fit.soil.dConfidenceTable[2][c], 0.0) << "column " << c;
    EXPECT_GT(fit.soil.dConfidenceTable[0][49], 99.9);
}

// Exact Wenner data of 100 / 2 m / 400 ohm-m with 1 % of normal noise, fitted ten times with ten
// seeds: the soil lies within the 90 % bands of every component in at least eight fits. With each
// component moved alone the bands took no account of the trade-off between the top resistivity and
// the layer height, and held the soil in seven of these fits (in one of two at 0.5 % of noise).
TEST(ConfidenceTable, NinetyPercentBandsHoldTheSoilOfNoisyData) {
    RecordedUser user;
    const std::vector<double> clean = soiltest::TaggWennerResistances(100.0, 400.0, 2.0, soiltest::kTraverse);
    int held = 0;
    std::string missed;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        std::mt19937 random(seed);
        std::normal_distribution<double> noise(0.0, 0.01);
        std::vector<double> ohms = clean;
        for (double& r : ohms)
            r *= 1.0 + noise(random);
        CSoil soil(nullptr, nullptr, nullptr);
        soiltest::SetWennerData(soil, soiltest::kTraverse, ohms, 0.01);
        ASSERT_EQ(soiltest::RunAndWait(soil), 1) << "seed " << seed;
        if (soiltest::BandsHold(soil, {100.0, 400.0, 2.0}, 90.0))
            ++held;
        else
            missed += " " + std::to_string(seed);
    }
    EXPECT_GE(held, 8) << "seeds whose bands missed the soil:" << missed;
    EXPECT_TRUE(user->Messages().empty());
}

TEST(ConfidenceTable, StopRequestEndsBeforeTheNextColumn) {
    FittedWenner fit(100.0, 400.0, 2.0, soiltest::kTraverse);
    fit.soil.iSoilStop = 1;
    EXPECT_EQ(fit.soil.ComputeConfidenceTable(), 0);
    EXPECT_EQ(fit.soil.dConfidenceTable[fit.soil.nSoilState][0], 0.0);
    EXPECT_TRUE(fit.user->Messages().empty());
}

}  // namespace
