/*
 * Checks the advanced ground estimation, first its network functions and lead coupling against
 * formulas worked out by hand, then its fits against data with a known answer. SetUp turns a
 * hemisphere layout into the group admittances that the model reads. SynthesiseAdvanced runs the
 * model at chosen parameters and stores the result as measured data, so an estimator has to find
 * those parameters again. A test sets its line counts before that call, because the model run
 * takes them over.
 */
#include <cmath>
#include <complex>
#include <numbers>

#include "analysis/cquadestim.h"
#include "analysisfixture.h"
#include "numeric/cmatrix.h"
#include "soil/csoil.h"

namespace {

// The fixture's case with the group admittances of a test set-up: the grounding system, the current
// electrode and the six probes as hemispheres in a 100 ohm-m soil.
class AdvancedModelTest : public AnalysisFixture {
protected:
    static constexpr int kGroups = 8;
    static constexpr double kSoilRho = 100.0;

    void SetUp() override {
        AnalysisFixture::SetUp();
        // Index 0 is the grounding system, 1 the current electrode 300 m away, and 2 to 7 the
        // probes, whose zeros the loop below fills in.
        double x[kGroups] = {0.0, 300.0}, y[kGroups] = {0.0, 0.0}, radius[kGroups] = {20.0, 0.5};
        const double distances[KyrAnal::kProbes] = {40, 80, 160, 50, 100, 200};
        for (int j = 0; j < KyrAnal::kProbes; ++j) {
            // cos 0.45 = 0.90 and cos 2.1 = -0.50 agree with the probe cosines that the base
            // fixture sets.
            const double angle = j < 3 ? 0.45 : 2.1;
            x[j + 2] = distances[j] * std::cos(angle);
            y[j + 2] = distances[j] * std::sin(angle);
            radius[j + 2] = 0.3;
        }
        CMatrix r(kGroups, kGroups);
        for (int a = 0; a < kGroups; ++a)
            for (int b = 0; b < kGroups; ++b) {
                // On the diagonal the radius stands in for the distance: 100 / (2 pi 20) = 0.796
                // ohm for the grounding system, against 100 / (2 pi 300) = 0.053 ohm between it
                // and the current electrode.
                const double d = a == b ? radius[a] : std::hypot(x[a] - x[b], y[a] - y[b]);
                r.entry[a][b] = kSoilRho / (2 * std::numbers::pi * d);
            }
        // Read before Invert, which leaves admittances in r where the resistances were.
        model.dTestGrgResFree = r.entry[0][0];
        model.dGrdResFreOvRho = r.entry[0][0] / kSoilRho;
        ASSERT_EQ(r.Invert(true), 1);
        model.nGndGroups = kGroups;
        model.GrGrpAdmittance.clear();
        for (int a = 0; a < kGroups; ++a)
            model.GrGrpAdmittance.emplace_back(r.entry[a], r.entry[a] + kGroups);
        model.dGrSystemLength = 60.0;
    }

    /// Measured data made by the model itself at a known soil, line counts and size factor.
    void SynthesiseAdvanced(double rho, double sizeFactor) {
        anal.UpdateActiveProbeList();
        anal.dAemRho = rho;
        anal.dAemTransLines = anal.dEstParLines[0];
        anal.dAemDistLines = anal.dEstParLines[1];
        anal.dEstParGndSizeFactor = sizeFactor;
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_EQ(anal.AEM_ComputeModel(), 1);
        for (int j = 0; j < KyrAnal::kProbes; ++j)
            for (int b = 0; b < anal.nFreqSamples; ++b)
                daq.vTransferReduced[j][b] = anal.pProbeModelZ[j][b];
        anal.CopyTransferData();
        // Back to 1 so that the size factor behind the data is not left over as the estimator's
        // starting point.
        anal.dEstParGndSizeFactor = 1.0;
    }
};

TEST_F(AdvancedModelTest, NetworkFunctionsFollowTheLadderFormulas) {
    const double rho = 250.0, f = 60.0, w = 2 * std::numbers::pi * f;
    // An infinite ladder keeps its input impedance when one more section is put in front.
    const struct {
        const char* name;
        Complex y;
        // Footing resistance as a fraction of rho: at 250 ohm-m, 62.5 ohm for transmission and 125
        // ohm for distribution.
        double r, x, footing;
    } lines[] = {{"transmission", anal.AEM_TransLineAdmittance(rho, f), anal.dTlSpanR, anal.dTlSpanX, 0.25},
                 {"distribution", anal.AEM_DistLineAdmittance(rho, f), anal.dDlSpanR, anal.dDlSpanX, 0.5}};
    for (const auto& line : lines) {
        SCOPED_TRACE(line.name);
        const Complex e(line.r, line.x * f), zin = 1.0 / line.y;
        const double rf = line.footing * rho;
        EXPECT_NEAR(std::abs(zin - (e + rf * zin / (rf + zin))), 0.0, 1e-12 * std::abs(zin));
    }
    // Solving zin = e + rf zin / (rf + zin) gives zin = e/2 + sqrt(e^2/4 + e rf); the root p is
    // the square root term, so p + e/2 times the admittance must be 1.
    const Complex p = anal.AEM_TransLineRoot(rho, f), et(anal.dTlSpanR, anal.dTlSpanX * f);
    EXPECT_NEAR(std::abs((p + et / 2.0) * anal.AEM_TransLineAdmittance(rho, f) - 1.0), 0.0, 1e-12);

    // Two ladder sections of the ground system by hand.
    anal.nAemSpans = 2;
    const double z00 = model.dTestGrgResFree, rhoS = kSoilRho, d = 60.0;
    // Each section takes half of the total shunt. The resistance z00 scales with the soil, 0.796 *
    // 250 / 100 = 1.99 ohm, so the conductance is 0.503 S, or 0.251 S per section.
    const Complex ysh = Complex(rhoS / (rho * z00), w * 8.854185336732027e-12 * 9.0 * rhoS / z00) / 2.0;
    // The inductance is d^2 z00 / (rhoS eps c^2). Multiplied by the capacitance eps rhoS / z00,
    // taken without the factor 9, it gives (d / c)^2, the square of the travel time over d at the
    // speed of light.
    const Complex zs =
        (f * 1e-6 * d + 1e-5) / 2.0 +
        Complex(0, w * d * d * z00 / (rhoS * 8.854185336732027e-12 * 2.997925e8 * 2.997925e8) / 2.0);
    // Built from the far end: z1 is the last section with its shunt, and z2 puts the other
    // section's shunt in parallel with z1 and adds the series part.
    const Complex z1 = zs + 1.0 / ysh, z2 = zs + z1 / ysh / (z1 + 1.0 / ysh);
    const Complex yg = anal.AEM_GroundAdmittance(rho, f);
    EXPECT_NEAR(std::abs(yg - 1.0 / z2), 0.0, 1e-12 * std::abs(yg));

    // Line counts weigh the lines; a count of 0 removes that kind.
    const Complex yt = anal.AEM_TransLineAdmittance(rho, f), yd = anal.AEM_DistLineAdmittance(rho, f);
    const struct {
        double trans, dist;
        Complex expected;
    } counts[] = {{2, 1, 2.0 * yt + yd}, {0, 3, 3.0 * yd}, {1, 0, yt}, {0, 0, 0.0}};
    for (const auto& c : counts) {
        anal.dAemTransLines = c.trans;
        anal.dAemDistLines = c.dist;
        EXPECT_NEAR(std::abs(anal.AEM_LinesAdmittance(rho, f) - c.expected), 0.0, 1e-12);
        // The ground system's share of the current between parallel admittances; with both counts
        // 0 it is 1.
        EXPECT_NEAR(std::abs(anal.AEM_SplitFactor(rho, f) - yg / (yg + c.expected)), 0.0, 1e-12);
    }

    // Values of 2 + 3x - x^2 at x = 3, 4, 5, that is 2, -2 and -8: the call gets the step 1 and
    // the middle point 4, and returns the coefficients from the constant term upwards.
    const double values[3] = {2 + 3 * 3.0 - 9.0, 2 + 3 * 4.0 - 16.0, 2 + 3 * 5.0 - 25.0};
    double abc[3];
    EXPECT_EQ(QuadraticThroughThreePoints(1.0, 4.0, values, abc), 1);
    EXPECT_NEAR(abc[0], 2.0, 1e-12);
    EXPECT_NEAR(abc[1], 3.0, 1e-12);
    EXPECT_NEAR(abc[2], -1.0, 1e-12);
}

TEST_F(AdvancedModelTest, LeadCouplingByHand) {
    Complex out[KyrAnal::kProbes];
    ASSERT_EQ(anal.AEM_LeadCoupling(100.0, 60.0, out), 1);  // no soil correction: none
    for (const Complex& c : out)
        EXPECT_EQ(c, Complex(0.0));
    CSoil soil(nullptr, nullptr, &data);
    soil.iInducedVoltageCorrection = 1;
    anal.pSoil = &soil;
    // At 0 Hz the earth return depth, which goes with sqrt(rho / f), has no finite value, so the
    // coupling is expected to be exactly zero.
    ASSERT_EQ(anal.AEM_LeadCoupling(100.0, 0.0, out), 1);
    for (const Complex& c : out)
        EXPECT_EQ(c, Complex(0.0));
    model.dInstPrbDistance[0] = 1.0;  // 0.5 Lp sbar below 2 m: the distance is 2 m
    anal.dEstParLeadDistFactor = 1.5;
    ASSERT_EQ(anal.AEM_LeadCoupling(100.0, 60.0, out), 1);
    // Mean of the fixture's probe cosines: (2.7 - 1.5) / 6 = 0.2, hence sbar = 0.98.
    const double cbar = (3 * 0.9 - 3 * 0.5) / 6.0, sbar = std::sqrt(1 - cbar * cbar);
    const double depth = std::sqrt(100.0 / 60.0) * 2160 * 0.3048, w = 2 * std::numbers::pi * 60.0;
    const double lengths[KyrAnal::kProbes] = {1, 80, 160, 50, 100, 200};
    for (int i = 0; i < KyrAnal::kProbes; ++i) {
        // For the 80 m lead d = 0.5 * 80 * 0.98 = 39.2 m. With the depth of about 850 m and the
        // factor 1.5 the logarithm is ln(850 / 58.8) = 2.67.
        const double lp = lengths[i], d = std::max(2.0, 0.5 * lp * sbar);
        const Complex expected(60e-6 * cbar * lp, std::log(depth / (d * 1.5)) * w * 2e-7 * lp * cbar);
        EXPECT_NEAR(std::abs(out[i] - expected), 0.0, 1e-12) << "probe " << i;
    }
    // The soil is a local of this test, so the analysis must not keep its address.
    anal.pSoil = nullptr;
}

TEST_F(AdvancedModelTest, ModelEightRecoversTheSoilOfSyntheticData) {
    struct Case {
        const char* name;
        double rho, trans, dist;
        int function;
    } cases[] = {{"ground impedance", 250.0, 1.0, 1.0, 0}, {"ground mat, no lines", 60.0, 0.0, 0.0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iKyrFunction = c.function;
        anal.dEstParLines = {c.trans, c.dist};
        SynthesiseAdvanced(c.rho, 1.0);
        // Neither case has a true resistivity of 100, so a fit that merely handed this value back
        // would fail.
        anal.dEstParMeasuredRho = 100.0;
        ASSERT_EQ(anal.AEM_EstimationModel8(), 1) << ::testing::PrintToString(Messages());
        EXPECT_NEAR(anal.dGrRho, c.rho, 1e-3 * c.rho);
        EXPECT_EQ(anal.dAemTransLines, c.trans);  // held fixed
        EXPECT_EQ(anal.iAemFirstSample, 2);
        EXPECT_EQ(anal.nAemSamples, 9);
        // Mean square of the misfit, on the scale of models 1 to 7.
        double sum = 0.0;
        for (int j = 0; j < KyrAnal::kProbes; ++j)
            for (int b = 0; b < anal.nFreqSamples; ++b)
                sum += std::norm(anal.pProbeMeasZ[j][b] - anal.pProbeModelZ[j][b]);
        EXPECT_NEAR(anal.dGrFitError, sum / anal.nFreqSamples / anal.nActiveProbes, 1e-20);
        EXPECT_LT(anal.dGrFitError, 1e-8);
        // Sample 5 of the 10 Hz grid is 50 Hz. Function 0 sees the ground in parallel with the
        // lines, function 5 the ground alone.
        const Complex y = anal.AEM_GroundAdmittance(c.rho, 50.0);
        const Complex expected =
            c.function == 0 ? 1.0 / (y + anal.AEM_LinesAdmittance(c.rho, 50.0)) : 1.0 / y;
        EXPECT_NEAR(std::abs(anal.pGroundModelZ[5] - expected), 0.0, 1e-3 * std::abs(expected));
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AdvancedModelTest, FitErrorIsTheMeanSquareOverActiveProbes) {
    SynthesiseAdvanced(120.0, 1.0);
    // The switched-off probe has to leave both the sum and the divisor, which becomes 5 instead of
    // 6.
    anal.iProbeActive[4] = 0;
    anal.UpdateActiveProbeList();
    // Away from the 120 ohm-m of the data, so that there is a misfit to compare.
    anal.dAemRho = 140.0;
    ASSERT_EQ(anal.AEM_ComputeModel(), 1);
    double sum = 0.0;
    for (int j = 0; j < KyrAnal::kProbes; ++j)
        for (int b = 0; j != 4 && b < anal.nFreqSamples; ++b)
            sum += std::norm(anal.pProbeMeasZ[j][b] - anal.pProbeModelZ[j][b]);
    ASSERT_GT(sum, 0.0);
    EXPECT_NEAR(anal.dGrFitError, sum / anal.nFreqSamples / 5, 1e-12 * sum);
}

TEST_F(AdvancedModelTest, DriverRunsModelEightWhenSwitchedOn) {
    SynthesiseAdvanced(80.0, 1.0);
    anal.iGrModelSkip.fill(1);
    // The flags count from 0: index 7 is model 8.
    anal.iGrModelSkip[7] = 0;
    ASSERT_EQ(anal.KyrGroundModelEstimation(), 1) << ::testing::PrintToString(Messages());
    EXPECT_EQ(anal.iGrEstModel, 8);
    EXPECT_NEAR(anal.dGrRho, 80.0, 0.08);
}

TEST_F(AdvancedModelTest, OtherFunctionsAreRefused) {
    iKyrFunction = 2;
    EXPECT_EQ(anal.AEM_EstimationModel8(), 0);
    EXPECT_EQ(anal.AEM_SearchModel9(), 0);
    EXPECT_EQ(Messages(),
              std::vector<std::string>(
                  2, "Advanced Estimation Model is not supported for Presently Selected Function"));
}

TEST_F(AdvancedModelTest, ModelNineFindsTheGroundSizeAndKeepsTheBestPoint) {
    model.dGrSystemLength = 3000.0;  // a large system: its size shows in the ladder's inductance
    anal.nAemSampleStep = 9;
    SynthesiseAdvanced(150.0, 1.4);
    anal.dEstParMeasuredRho = 100.0;
    double start = 0.0;
    // Error with both factors at 1, the mark that the search has to beat.
    ASSERT_EQ(anal.AEM_EvaluateFactors(1.0, 1.0, &start), 1);
    ASSERT_EQ(anal.AEM_SearchModel9(), 1) << ::testing::PrintToString(Messages());
    EXPECT_NEAR(anal.dEstParGndSizeFactor, 1.4, 0.02);
    EXPECT_NEAR(anal.dGrRho, 150.0, 1.5);
    EXPECT_LT(anal.dGrFitError, start);
    // The object holds the results of the factors it reports.
    const double kept = anal.dGrFitError, rho = anal.dGrRho;
    double again = 0.0;
    // Evaluating the reported factors once more must reproduce the error and resistivity; if the
    // object held the last point tried instead of the best one, they would differ.
    ASSERT_EQ(anal.AEM_EvaluateFactors(anal.dEstParLeadDistFactor, anal.dEstParGndSizeFactor, &again), 1);
    EXPECT_DOUBLE_EQ(again, kept);
    EXPECT_DOUBLE_EQ(anal.dGrRho, rho);
}

TEST_F(AdvancedModelTest, ModelNineOnAFlatErrorShrinksItsStepWithoutDividingByZero) {
    // Without a system length and without lead correction neither factor changes the model.
    model.dGrSystemLength = 0.0;
    anal.nAemSampleStep = 9;
    SynthesiseAdvanced(150.0, 1.0);
    // With equal errors at three points a fitted parabola has no curvature, and its vertex -b /
    // (2c) would be 0 / 0.
    ASSERT_EQ(anal.AEM_SearchModel9(), 1);
    EXPECT_EQ(anal.dEstParLeadDistFactor, 1.0);
    EXPECT_EQ(anal.dEstParGndSizeFactor, 1.0);
    EXPECT_TRUE(std::isfinite(anal.dGrRho));
    EXPECT_NEAR(anal.dGrRho, 150.0, 0.15);
}

}  // namespace
