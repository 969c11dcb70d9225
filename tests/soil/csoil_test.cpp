// The soil object's records and formulas: state layout, geometric factors against their closed
// forms, the ratio limiter and the induced-voltage terms.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/soil/soiltestsupport.h"

namespace {

using soiltest::kPi;

TEST(SoilObject, NewObjectHasTheDocumentedDefaults) {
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
    EXPECT_EQ(layers[2].dThickness, 0.0);
    EXPECT_EQ(layers[2].dResistivity, 300.0);
    EXPECT_EQ(layers[2].dPermittivity, 10.0);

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
    copy.vSpectrum[1] = 99.0;
    copy.sLabel += "X";
    EXPECT_EQ(source.vSpectrum[1], 2.0);
    EXPECT_EQ(source.sLabel, "CASE1");
}

// Apparent-resistivity factors of the four arrangements against their textbook forms.
TEST(SoilObject, GeometricFactorsFollowTheArrangements) {
    CSoilMeasurement w;
    w.dSpacing = 4.0;
    w.dLength = 0.5;
    EXPECT_DOUBLE_EQ(w.Wenner_GeometricFactor(0), 2 * kPi * 4.0);
    EXPECT_DOUBLE_EQ(w.Wenner_GeometricFactor(1),
                     2 * kPi * 4.0 * (1.0 + 0.4514 * std::pow(0.5 / 4.0, 1.828)));

    // Schlumberger: current electrodes s apart, potential probes a apart: π / (1/b - 1/(a + b)).
    CSoilMeasurement s;
    s.dCurrentSpacing = 10.0;
    s.dSpacing = 2.0;
    EXPECT_NEAR(s.Schlumberger_GeometricFactor(0), kPi * 4.0 * 6.0 / 2.0, 1e-12) << "π b (a + b) / a";
    s.dCurrentSpacing = 6.0;  // s = 3a: the Wenner arrangement
    EXPECT_NEAR(s.Schlumberger_GeometricFactor(0), 2 * kPi * 2.0, 1e-12);
    EXPECT_NEAR(s.Schlumberger_EquivalentSpacing(), 2.0, 1e-12);

    // Four electrodes in a Wenner line at x = -a, 0, a, 2a (reference probe at the origin).
    CSoilMeasurement g;
    g.dC1V1 = 3.0;
    g.dC2V2 = 3.0;
    g.dC1V2 = 6.0;
    g.dC2V1 = 6.0;
    EXPECT_NEAR(g.GSIM_GeometricFactor(), 2 * kPi * 3.0, 1e-12);

    // Driven rod: 2πL / (ln(8L/d) - 1), with the owner's diameter, or 3/4 inch without one.
    CSoilMeasurement r;
    r.dLength = 3.0;
    EXPECT_NEAR(r.DrivenRod_GeometricFactor(), 2 * kPi * 3.0 / (std::log(8 * 3.0 / 0.01905) - 1), 1e-12);
    CSoil soil(nullptr, nullptr, nullptr);
    soil.dProbeDiameter = 0.02;
    r.pSoil = &soil;
    EXPECT_NEAR(r.DrivenRod_GeometricFactor(), 2 * kPi * 3.0 / (std::log(8 * 3.0 / 0.02) - 1), 1e-12);
}

TEST(SoilObject, LimitRatioKeepsTheGeometricMeanAndCapsTheRatio) {
    struct Case {
        double a, b, ratio;
        bool limited;
    };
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
    EXPECT_NEAR(InducedLeadReactance(60.0, 50.0, depth, 100.0), 0.0, 1e-15);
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
    EXPECT_EQ(soil.iInducedVoltageCorrection, 2);
    EXPECT_EQ(soil.dMinHeightFactor, 0.1);
}

}  // namespace
