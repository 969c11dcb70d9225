// The soil object's records and formulas: state layout, geometric factors against their closed
// forms, the ratio limiter and the induced-voltage terms.

#include <gtest/gtest.h>

#include <cmath>

#include "ground/m139data.h"
#include "tests/soil/soiltestsupport.h"

namespace {

using soiltest::kPi;

TEST(SoilObject, NewObjectHasTheDocumentedDefaults) {
    // All three pointers may be null as long as a test uses only the object's own fields and
    // formulas. The third is the ground model that loading and storing work on.
    CSoil soil(nullptr, nullptr, nullptr);
    EXPECT_EQ(soil.nSoilLayers, 2);
    EXPECT_EQ(soil.nSoilState, 0);
    EXPECT_EQ(soil.nMaxIterations, 200);
    EXPECT_EQ(soil.nConfidenceSteps, 50);
    EXPECT_EQ(soil.dAnalysisFrequency, 20.0);
    EXPECT_EQ(soil.dSoilTolerance, 0.01);
    EXPECT_EQ(soil.dSoilNormalization, 1e-4);
    EXPECT_EQ(soil.dMaxRhoFactor, 1.5);
    EXPECT_EQ(soil.dMinRhoFactor, 0.5);
    EXPECT_EQ(soil.dMaxHeightFactor, 1.5);
    EXPECT_EQ(soil.dMinHeightFactor, 0.5);
    EXPECT_EQ(soil.dMaxRhoRatio, 1000.0);
    EXPECT_EQ(soil.dMaxHeightRatio, 900.0);
    EXPECT_EQ(soil.iSoilKernelMode, 2);
    EXPECT_EQ(soil.iVdfChecks, 1);
    EXPECT_EQ(soil.dMaxProbeLength, -1.0);
    EXPECT_EQ(soil.iSelectedRow, -1);
    for (int step : soil.iLastDirection.iStep)
        EXPECT_EQ(step, -1);
}

TEST(SoilObject, StateAndLayersMapOntoEachOther) {
    CSoil soil(nullptr, nullptr, nullptr);
    // The layer count has to be set before the state is read, because it alone tells where the
    // resistivities end. Three layers take 2 * 3 - 1 = 5 numbers: three resistivities, then the
    // two heights from index 3 on.
    soil.nSoilLayers = 3;
    const double state[5] = {100.0, 30.0, 300.0, 2.0, 5.0};
    std::copy(state, state + 5, soil.dSoilState);
    std::vector<SoilLayer> layers;
    soil.StateToLayers(layers);
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0].dThickness, 2.0);
    EXPECT_EQ(layers[0].dResistivity, 100.0);
    EXPECT_EQ(layers[1].dThickness, 5.0);
    EXPECT_EQ(layers[1].dResistivity, 30.0);
    // The bottom layer has no height in the state, and its thickness of 0 stands for a layer
    // without a lower boundary.
    EXPECT_EQ(layers[2].dThickness, 0.0);
    EXPECT_EQ(layers[2].dResistivity, 300.0);
    // The state has no place for a permittivity, so this is a default and not a value carried
    // through.
    EXPECT_EQ(layers[2].dPermittivity, 10.0);

    // Depths are running sums of the heights, 2 and 2 + 5 = 7, one fewer than there are layers.
    std::vector<double> depths;
    soil.LayerInterfaceDepths(depths);
    EXPECT_EQ(depths, (std::vector<double>{2.0, 7.0}));

    CSoil other(nullptr, nullptr, nullptr);
    other.nSoilLayers = 3;
    other.LayersToState(layers);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(other.dSoilState[i], state[i]) << "component " << i;
}

TEST(SoilObject, CopiedMeasurementOwnsItsSpectrum) {
    CSoilMeasurement source;
    source.vSpectrum = {1.0, 2.0, 3.0};
    source.sLabel = "CASE1";
    CSoilMeasurement copy = source;
    // A copy that shared its storage would change the source here as well.
    copy.vSpectrum[1] = 99.0;
    copy.sLabel += "X";
    EXPECT_EQ(source.vSpectrum[1], 2.0);
    EXPECT_EQ(source.sLabel, "CASE1");
}

// Apparent-resistivity factors of the four arrangements against their textbook forms.
TEST(SoilObject, GeometricFactorsFollowTheArrangements) {
    // The argument switches the correction for probe depth on. With 0.5 m probes at 4 m spacing it
    // adds 0.4514 * 0.125^1.828, about 1 %, to the factor of 25.13 m.
    CSoilMeasurement w;
    w.dSpacing = 4.0;
    w.dLength = 0.5;
    EXPECT_DOUBLE_EQ(w.Wenner_GeometricFactor(0), 2 * kPi * 4.0);
    EXPECT_DOUBLE_EQ(w.Wenner_GeometricFactor(1),
                     2 * kPi * 4.0 * (1.0 + 0.4514 * std::pow(0.5 / 4.0, 1.828)));

    // Schlumberger: current electrodes s apart, potential probes a apart: π / (1/b - 1/(a + b)).
    CSoilMeasurement s;
    // The gap b between a current electrode and the nearer probe is (10 - 2) / 2 = 4, so a + b = 6
    // and the factor is 12π.
    s.dCurrentSpacing = 10.0;
    s.dSpacing = 2.0;
    EXPECT_NEAR(s.Schlumberger_GeometricFactor(0), kPi * 4.0 * 6.0 / 2.0, 1e-12) << "π b (a + b) / a";
    s.dCurrentSpacing = 6.0;  // s = 3a: the Wenner arrangement
    EXPECT_NEAR(s.Schlumberger_GeometricFactor(0), 2 * kPi * 2.0, 1e-12);
    // The equivalent spacing is that of the Wenner array with the same factor, so at s = 3a it is
    // a itself.
    EXPECT_NEAR(s.Schlumberger_EquivalentSpacing(), 2.0, 1e-12);

    // Four electrodes in a Wenner line at x = -a, 0, a, 2a (reference probe at the origin).
    CSoilMeasurement g;
    g.dC1V1 = 3.0;
    g.dC2V2 = 3.0;
    g.dC1V2 = 6.0;
    g.dC2V1 = 6.0;
    // The four distances combine as 1/3 - 1/6 - 1/6 + 1/3 = 1/3, which gives 2π * 3, the Wenner
    // factor for a = 3.
    EXPECT_NEAR(g.GSIM_GeometricFactor(), 2 * kPi * 3.0, 1e-12);

    // Driven rod: 2πL / (ln(8L/d) - 1), with the owner's diameter, or 3/4 inch without one.
    CSoilMeasurement r;
    r.dLength = 3.0;
    EXPECT_NEAR(r.DrivenRod_GeometricFactor(), 2 * kPi * 3.0 / (std::log(8 * 3.0 / 0.01905) - 1), 1e-12);
    CSoil soil(nullptr, nullptr, nullptr);
    soil.dProbeDiameter = 0.02;
    // From here the diameter comes from the owning soil object. Going from 0.01905 m to 0.02 m
    // moves the factor from about 3.07 to 3.10.
    r.pSoil = &soil;
    EXPECT_NEAR(r.DrivenRod_GeometricFactor(), 2 * kPi * 3.0 / (std::log(8 * 3.0 / 0.02) - 1), 1e-12);
}

TEST(SoilObject, LimitRatioKeepsTheGeometricMeanAndCapsTheRatio) {
    struct Case {
        double a, b, ratio;
        bool limited;
    };
    // For 1 and 2000 the geometric mean is 44.72 and the ratio is brought down to 900, giving
    // about 1.49 and 1341.6. The cut goes to 0.9 of the limit, so a limited pair lies clearly
    // below it and a second call would leave it alone. The pair 1 and 900 is already at that value
    // but under the limit, and must stay bit for bit the same. Order does not matter: the larger
    // value may come first or second.
    for (const Case& c : {Case{1.0, 2000.0, 1000.0, true}, Case{2000.0, 1.0, 1000.0, true},
                          Case{10.0, 50.0, 1000.0, false}, Case{1.0, 900.0, 1000.0, false}}) {
        double a = c.a, b = c.b;
        LimitRatio(a, b, c.ratio);
        EXPECT_NEAR(a * b, c.a * c.b, 1e-9 * c.a * c.b) << c.a << ", " << c.b;
        if (c.limited)
            EXPECT_NEAR(std::max(a / b, b / a), 0.9 * c.ratio, 1e-9 * c.ratio) << c.a << ", " << c.b;
        else
            EXPECT_TRUE(a == c.a && b == c.b) << c.a << ", " << c.b;
    }
}

TEST(SoilObject, InducedTermsFollowTheirFormulas) {
    // 3.012e-7 ohm per hertz and foot of lead.
    EXPECT_NEAR(InducedVoltageOhms(60.0, 30.48), 60.0 * 3.012e-7 * 100.0, 1e-15);
    // Carson's earth-return depth 658.37 sqrt(rho / f) metres: a separation equal to it gives 0.
    const double depth = 658.37 * std::sqrt(100.0 / 60.0);
    // The reactance grows with ln(depth / separation), and ln 1 = 0. For 100 ohm-metres at 60 Hz
    // the depth is about 850 m.
    EXPECT_NEAR(InducedLeadReactance(60.0, 50.0, depth, 100.0), 0.0, 1e-15);
    // Dividing the separation by e makes the logarithm 1, which leaves the bare factor: frequency
    // times 4π * 10^-7 times the 50 m length, about 0.00377 ohm.
    EXPECT_NEAR(InducedLeadReactance(60.0, 50.0, depth / std::exp(1.0), 100.0), 60.0 * 4e-7 * kPi * 50.0,
                1e-12);
}

TEST(SoilObject, CaseFileValuesRoundTrip) {
    CSoil soil(nullptr, nullptr, nullptr);
    SoilFileValues values;
    values.remInduction = 2;
    values.analysisFrequency = 72.5;
    values.rhoLimitFactors = {2.0, 0.25};
    values.depthLimitFactors = {3.0, 0.1};
    soil.SetFileValues(values);
    EXPECT_EQ(soil.FileValues(), values);
    // The round trip alone would also pass if two values were swapped in both directions, so
    // single fields are checked too. The limit pairs hold the maximum first and the minimum
    // second.
    EXPECT_EQ(soil.iInducedVoltageCorrection, 2);
    EXPECT_EQ(soil.dMinHeightFactor, 0.1);
}

/// Equal to 1e-12 relative: feet to metres and back passes two factors that are not exact inverses.
void ExpectNearlyEqual(const std::vector<double>& actual, const std::vector<double>& expected,
                       const char* what) {
    // A failed ASSERT leaves only this helper, not the calling test, but it keeps the loop from
    // reading past the shorter list. The tolerance scales with the expected value, so an expected
    // 0 would allow no difference at all.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-12 * std::fabs(expected[i])) << what << " row " << i;
}

// The ground model keeps the typed-in methods' blocks in feet and inches, the soil object in
// metres. A block read and written back is the block again, and a count beyond its row lists
// gives only the rows that every list holds.
TEST(SoilObject, GroundModelBlocksRoundTripThroughMetres) {
    M139Data model;
    // The row count of 3 exceeds the two entries in each list, while the driven-rod block below
    // has the opposite mismatch: a count of 2 with three entries.
    model.wenner = {.nRows = 3,
                    .vSpacing = {10.0, 20.0},
                    .vProbeLength = {1.0, 2.0},
                    .vResistance = {5.0, 2.0},
                    .vResistivity = {95.8, 76.6},
                    .vMark = {0, 1},
                    .dProbeLength = 1.5,
                    .dProbeDiameter = 0.625,
                    .iInducedVoltage = 1,
                    .dFrequency = 72.0,
                    .dLeadSeparation = 25.0};
    model.schlumberger = {.nRows = 2,
                          .vFirstDistance = {2.0, 4.0},
                          .vSecondDistance = {20.0, 40.0},
                          .vResistance = {3.0, 1.0},
                          .vResistivity = {100.0, 80.0},
                          .vProbeLength = {0.5, 0.75},
                          .vMark = {1, 0},
                          .iInducedVoltage = 2,
                          .dProbeLength = 0.5,
                          .dProbeDiameter = 0.75,
                          .dLeadSeparation = 30.0,
                          .dFrequency = 90.0};
    model.drivenRod = {.nRows = 2,
                       .vRodLength = {3.0, 6.0, 9.0},
                       .vResistance = {40.0, 25.0, 18.0},
                       .vResistivity = {60.0, 65.0, 70.0},
                       .vMark = {0, 0, 1},
                       .iInducedVoltage = 0,
                       .dLeadSeparation = 15.0,
                       .dFrequency = 60.0,
                       .dX = {0.0, 62.0, 100.0},
                       .dY = {0.0, 5.0, -5.0},
                       .dDiameter = {0.625, 0.5, 0.75},
                       .dRodLength = {1.0, 2.0, 3.0}};
    // Copies by value, taken before anything is stored, because StoreSoilMeasurements overwrites
    // the blocks in the model.
    const WennerSoilData wenner = model.wenner;
    const SchlumbergerSoilData schlumberger = model.schlumberger;
    const DrivenRodSoilData drivenRod = model.drivenRod;
    constexpr double kFoot = 0.3048, kInch = 0.0254;

    CSoil soil(nullptr, nullptr, &model);
    // The code chooses the block that both loading and storing use: 1 is Wenner, 2 the driven rod
    // and 4 Schlumberger. It must not change between a load and its store, or the records would go
    // to another method's block.
    soil.iSoilDataCode = 1;
    ASSERT_EQ(soil.LoadSoilMeasurements(), 1);
    ASSERT_EQ(soil.nSoilMeas, 2) << "three rows counted, two held";
    EXPECT_DOUBLE_EQ(soil.vSoilMeas[1].dSpacing, 20.0 * kFoot);
    EXPECT_DOUBLE_EQ(soil.vSoilMeas[1].dCurrentSpacing, 60.0 * kFoot) << "the Wenner current pair spans 3a";
    // Each record takes its own row's probe length, here 2 ft. The block's single length of 1.5 ft
    // goes to soil.dProbeLength instead.
    EXPECT_DOUBLE_EQ(soil.vSoilMeas[1].dLength, 2.0 * kFoot);
    EXPECT_DOUBLE_EQ(soil.vSoilMeas[1].dDiameter, 0.625 * kInch);
    EXPECT_EQ(soil.vSoilMeas[1].dRawOhms, 2.0);
    // The row's mark becomes the record's exclusion flag and is written back as the mark.
    EXPECT_EQ(soil.vSoilMeas[1].iExcluded, 1);
    EXPECT_DOUBLE_EQ(soil.dProbeLength, 1.5 * kFoot);
    EXPECT_DOUBLE_EQ(soil.dLeadSeparation, 25.0 * kFoot);
    EXPECT_EQ(soil.iInducedVoltageCorrection, 1);
    ASSERT_EQ(soil.StoreSoilMeasurements(), 1);
    // Storing also brings the count into line with the rows that were really held.
    EXPECT_EQ(model.wenner.nRows, 2);
    ExpectNearlyEqual(model.wenner.vSpacing, wenner.vSpacing, "spacing");
    ExpectNearlyEqual(model.wenner.vProbeLength, wenner.vProbeLength, "probe length");
    // Resistances and resistivities pass without a unit conversion, so they are compared exactly;
    // the lengths above go through feet and metres and need a tolerance.
    EXPECT_EQ(model.wenner.vResistance, wenner.vResistance);
    EXPECT_EQ(model.wenner.vResistivity, wenner.vResistivity);
    EXPECT_EQ(model.wenner.vMark, wenner.vMark);
    EXPECT_NEAR(model.wenner.dProbeDiameter, 0.625, 1e-12);

    soil.iSoilDataCode = 4;
    // Loading replaces the previous records: the count is 2 again, not 4, and the first spacing is
    // now 2 ft instead of 10 ft.
    ASSERT_EQ(soil.LoadSoilMeasurements(), 1);
    ASSERT_EQ(soil.nSoilMeas, 2);
    // The first distance becomes the potential spacing and the second the current spacing.
    // Swapping them would turn the geometric factor negative.
    EXPECT_DOUBLE_EQ(soil.vSoilMeas[0].dSpacing, 2.0 * kFoot);
    EXPECT_DOUBLE_EQ(soil.vSoilMeas[0].dCurrentSpacing, 20.0 * kFoot);
    EXPECT_DOUBLE_EQ(soil.vSoilMeas[1].dLength, 0.75 * kFoot);
    EXPECT_DOUBLE_EQ(soil.vSoilMeas[1].dDiameter, 0.75 * kInch);
    ASSERT_EQ(soil.StoreSoilMeasurements(), 1);
    ExpectNearlyEqual(model.schlumberger.vFirstDistance, schlumberger.vFirstDistance, "first");
    ExpectNearlyEqual(model.schlumberger.vSecondDistance, schlumberger.vSecondDistance, "second");
    ExpectNearlyEqual(model.schlumberger.vProbeLength, schlumberger.vProbeLength, "probe length");
    EXPECT_EQ(model.schlumberger.vMark, schlumberger.vMark);
    // The correction setting and the lead separation belong to each method's block, so they now
    // hold this block's values and not the Wenner ones.
    EXPECT_EQ(model.schlumberger.iInducedVoltage, 2);
    EXPECT_NEAR(model.schlumberger.dLeadSeparation, 30.0, 1e-12);

    soil.iSoilDataCode = 2;
    ASSERT_EQ(soil.LoadSoilMeasurements(), 1);
    ASSERT_EQ(soil.nSoilMeas, 2) << "two rows counted of three held";
    EXPECT_DOUBLE_EQ(soil.vSoilMeas[1].dLength, 6.0 * kFoot);
    EXPECT_DOUBLE_EQ(soil.vSoilMeas[1].dDiameter, 0.625 * kInch) << "the records take the rod's diameter";
    // The block's three-element arrays are ordered rod, voltage probe, current return. In the soil
    // object each electrode has an array of its own, with y at index 1 and the diameter at index
    // 3.
    EXPECT_DOUBLE_EQ(soil.dDrivenVoltageProbe[1], 5.0 * kFoot);
    EXPECT_DOUBLE_EQ(soil.dDrivenCurrentReturn[3], 0.75 * kInch);
    ASSERT_EQ(soil.StoreSoilMeasurements(), 1);
    EXPECT_EQ(model.drivenRod.nRows, 2);
    // Only loaded rows are written back, so the third row, the 9 ft rod, is gone from every list
    // after the store.
    ExpectNearlyEqual(model.drivenRod.vRodLength, {3.0, 6.0}, "rod length");
    EXPECT_EQ(model.drivenRod.vResistivity, (std::vector<double>{60.0, 65.0}));
    EXPECT_EQ(model.drivenRod.vMark, (std::vector<int>{0, 0}));
    // These arrays are indexed by electrode and not by row. All three entries have to survive
    // although only two rows did.
    for (std::size_t e = 0; e < 3; ++e) {
        EXPECT_NEAR(model.drivenRod.dY[e], drivenRod.dY[e], 1e-12) << e;
        EXPECT_NEAR(model.drivenRod.dDiameter[e], drivenRod.dDiameter[e], 1e-12) << e;
    }
}

}  // namespace
