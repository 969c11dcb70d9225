// The instrument (GSIM), Schlumberger-Palmer and driven-rod methods: how each turns its records into
// the fit's data, its starting soils and segmentation, and soils recovered from their measurements.

#include <gtest/gtest.h>

#include <cmath>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "platform/api/clipboard.h"
#include "platform/api/services.h"
#include "tests/soil/soiltestsupport.h"

namespace {

using soiltest::kPi;
using soiltest::RecordedUser;
using soiltest::Relative;
using soiltest::TwoLayerSurfacePotential;

// ---- Instrument records ----

/// An instrument record: current electrodes A and B, voltage probe P (reference probe at the
/// origin), a flat spectrum of `ohms` over 100 bins of 1 Hz.
CSoilMeasurement InstrumentRecord(CSoil& soil, double ax, double ay, double bx, double by, double px,
                                  double py, double ohms) {
    CSoilMeasurement m;
    m.pSoil = &soil;
    m.dAx = ax;
    m.dAy = ay;
    m.dBx = bx;
    m.dBy = by;
    m.dPx = px;
    m.dPy = py;
    m.dFrequencyStep = 1.0;
    m.vSpectrum.assign(100, ohms);
    m.dLength = 0.1;
    m.dDiameter = 0.0127;
    return m;
}

TEST(InstrumentMethod, ResistanceComesFromTheBinOfTheAnalysisFrequency) {
    RecordedUser user;
    CSoil soil(nullptr, nullptr, nullptr);
    CSoilMeasurement m = InstrumentRecord(soil, -20, 0, 20, 0, 5, 0, 1.0);
    for (int i = 0; i < 100; ++i)
        m.vSpectrum[static_cast<std::size_t>(i)] = 1.0 + i;
    ASSERT_TRUE(m.GSIM_ProcessDependentData());
    EXPECT_EQ(m.dRawOhms, 21.0) << "20 Hz is bin 20";
    EXPECT_TRUE(user->Messages().empty());

    struct Case {
        double frequency, step;
        double ohms;
    };
    for (const Case& c : {Case{99.0, 1.0, 21.0}, Case{20.0, 25.0, 2.0}}) {
        user->Clear();
        soil.dAnalysisFrequency = c.frequency;
        m.dFrequencyStep = c.step;
        ASSERT_TRUE(m.GSIM_ProcessDependentData());
        EXPECT_EQ(soil.dAnalysisFrequency, 20.0);
        EXPECT_EQ(m.dRawOhms, c.ohms);
        ASSERT_EQ(user->Messages().size(), 1u);
        EXPECT_EQ(user->Messages()[0].text,
                  common::CFormat("Invalid Analysis Frequency Adjusted from %.2f to 20.0 Hz", c.frequency));
    }
    // A spectrum too short for any frequency is refused instead of being read past its end.
    user->Clear();
    m.dFrequencyStep = 1.0;
    m.vSpectrum.assign(2, 1.0);
    EXPECT_FALSE(m.GSIM_ProcessDependentData());
    EXPECT_EQ(user->Messages().size(), 2u);
}

// The current electrodes exchange roles when their factor comes out negative: the reading of a
// real soil is then negative, and the record's resistance and resistivity positive.
TEST(InstrumentMethod, ElectrodesExchangeSoThatTheFactorIsPositive) {
    RecordedUser user;
    CSoil soil(nullptr, nullptr, nullptr);
    const double c1v1 = 10.0, c2v1 = 10.0, c1v2 = 5.0, c2v2 = 15.0;
    const double factor = 2 * kPi / (1 / c1v1 + 1 / c2v2 - 1 / c1v2 - 1 / c2v1);
    ASSERT_LT(factor, 0.0);
    CSoilMeasurement m = InstrumentRecord(soil, 10, 0, -10, 0, 5, 0, 100.0 / factor);
    ASSERT_TRUE(m.GSIM_ProcessDependentData());
    EXPECT_GT(m.dRawOhms, 0.0);
    EXPECT_NEAR(m.dRawRho, 100.0, 1e-9);
    EXPECT_EQ(m.dC1x, -10.0);
    EXPECT_EQ(m.dC1V2, c2v2);
    EXPECT_NEAR(m.GSIM_GeometricFactor(), -factor, 1e-9);
}

TEST(InstrumentMethod, DataChecksNameTheProbeAndItsCase) {
    auto prepared = [](CSoil& soil, int count) {
        soil.vSoilMeas.clear();
        for (int n = 1; n <= count; ++n) {
            CSoilMeasurement m = InstrumentRecord(soil, -20, 0, 20, 0, 2.0 * n, 0, 0.5);
            m.iProbeNumber = n;
            m.sLabel = "CASE7";
            soil.vSoilMeas.push_back(m);
        }
        soil.iSoilDataCode = 5;
        soil.ProcessDependentData(0);
    };
    RecordedUser user;
    CSoil soil(nullptr, nullptr, nullptr);
    prepared(soil, 3);
    EXPECT_EQ(soil.GSIM_SoilDataChecks(), 1);
    EXPECT_TRUE(user->Messages().empty());

    prepared(soil, 1);
    EXPECT_EQ(soil.GSIM_SoilDataChecks(), 0);
    prepared(soil, 3);
    soil.vSoilMeas[1].dRawOhms = -0.5;
    soil.vSoilMeas[1].dRawRho = -soil.vSoilMeas[1].dRawRho;
    EXPECT_EQ(soil.GSIM_SoilDataChecks(), 0);
    prepared(soil, 3);
    soil.vSoilMeas[2].dRawRho *= 1.001;
    EXPECT_EQ(soil.GSIM_SoilDataChecks(), 0);
    ASSERT_EQ(user->Messages().size(), 3u);
    EXPECT_EQ(user->Messages()[0].text, "No Data...");
    EXPECT_EQ(user->Messages()[1].text,
              "Probe 2Y of case CASE7 measured -0.50 Ohms: a soil resistance must be above zero.\r\n"
              "Exclude it, or check the probe's lead and measure again.\r\n\r\n");
    EXPECT_EQ(user->Messages()[2].text,
              "Resistance data are not consistent with apparent resistivity data.\r\n"
              "Please use the left Update button to compute resistance data from apparent resistivity,\r\n"
              "or, the right Update button to compute apparent resistivity from resistance data.\r\n");
}

/// Records of `count` probes with given raw resistivities; their equivalent depths rise with the
/// index (current spacing 10 (i + 1) m, nearest electrode a third of it), spacing 2 (i + 1) m.
void DepthOrderedRecords(CSoil& soil, const std::vector<double>& rho) {
    soil.vSoilMeas.clear();
    for (std::size_t i = 0; i < rho.size(); ++i) {
        CSoilMeasurement m;
        const double a = 10.0 * static_cast<double>(i + 1);
        m.dCurrentSpacing = a;
        m.dC1V1 = m.dC1V2 = m.dC2V1 = m.dC2V2 = a / 3.0;
        m.dSpacing = 2.0 * static_cast<double>(i + 1);
        m.dRawRho = m.dSoilMeasRho = rho[i];
        soil.vSoilMeas.push_back(m);
    }
}

TEST(InstrumentMethod, ThreeLayerStartFollowsTheShapeOfTheCurve) {
    RecordedUser user;
    CSoil soil(nullptr, nullptr, nullptr);
    soil.nSoilLayers = 3;
    soil.nSoilState = 5;
    // Twelve measurements (t = 3, u = 9): a minimum at index 5 lies inside.
    DepthOrderedRecords(soil, {90, 80, 70, 60, 50, 20, 40, 60, 80, 100, 120, 140});
    ASSERT_TRUE(soil.GSIM_InitState());
    EXPECT_EQ(soil.vSoilLayers[0].dResistivity, 90.0);
    EXPECT_EQ(soil.vSoilLayers[1].dResistivity, 0.75 * 20.0);
    EXPECT_EQ(soil.vSoilLayers[2].dResistivity, 140.0);
    EXPECT_NEAR(soil.vSoilLayers[0].dThickness, 12.0 / 3.0, 1e-12) << "a third of that probe's spacing";

    // The smallest at index 3 and the largest at index 11: the monotone shape.
    DepthOrderedRecords(soil, {60, 55, 52, 20, 30, 40, 50, 60, 70, 80, 90, 100});
    ASSERT_TRUE(soil.GSIM_InitState());
    EXPECT_EQ(soil.vSoilLayers[0].dResistivity, 20.0);
    EXPECT_EQ(soil.vSoilLayers[2].dResistivity, 100.0);
    EXPECT_EQ(soil.vSoilLayers[1].dResistivity, 60.0);
    EXPECT_NEAR(soil.vSoilLayers[0].dThickness, soil.vSoilMeas[11].GSIM_EquivalentDepth() / 5.0, 1e-12);
}

// Three cases with current electrodes 8, 24 and 72 m apart and the reference probe in the middle,
// two probes each on the line between them; their readings from the classical two-layer series.
TEST(InstrumentMethod, RunRecoversATwoLayerSoilFromSixProbes) {
    RecordedUser user;
    const double rho1 = 150.0, rho2 = 40.0, h = 5.0;
    auto g = [&](double r) { return TwoLayerSurfacePotential(rho1, rho2, h, r); };
    CSoil soil(nullptr, nullptr, nullptr);
    soil.iSoilDataCode = 5;
    int probe = 0;
    for (double c : {4.0, 12.0, 36.0})
        for (double d : {0.25 * c, 0.5 * c}) {
            // Reference probe minus voltage probe for a current from A (x = -c) to B (x = c).
            const double ohms = g(c) - g(c) - g(c + d) + g(c - d);
            CSoilMeasurement m = InstrumentRecord(soil, -c, 0, c, 0, d, 0, ohms);
            m.iProbeNumber = ++probe;
            m.sLabel = "CASE";
            soil.vSoilMeas.push_back(m);
        }
    ASSERT_TRUE(soiltest::RunAndWait(soil));
    EXPECT_LT(Relative(soil.vSoilLayers[0].dResistivity, rho1), 0.03);
    EXPECT_LT(Relative(soil.vSoilLayers[1].dResistivity, rho2), 0.03);
    EXPECT_LT(Relative(soil.vSoilLayers[0].dThickness, h), 0.03);
    EXPECT_TRUE(user->Messages().empty());
}

TEST(InstrumentMethod, ProbesOfEqualGeometryShareOneEvaluation) {
    CSoil soil(nullptr, nullptr, nullptr);
    DepthOrderedRecords(soil, {10, 20, 30});
    soil.vSoilMeas[2] = soil.vSoilMeas[0];
    soil.vSoilMeas[2].dC2V2 += 0.09;
    soil.GSIM_GroupEqualMeasurements();
    EXPECT_EQ(soil.vSoilMeas[2].iEqualMeas, 0);
    EXPECT_EQ(soil.vSoilMeas[1].iEqualMeas, 1);
}

// ---- Schlumberger-Palmer ----

TEST(SchlumbergerMethod, ReferenceProbeMustLieNearTheMiddle) {
    RecordedUser user;
    CSoil soil(nullptr, nullptr, nullptr);
    struct Case {
        double bx, by;
        bool accepted;
    };
    for (const Case& c : {Case{10, 1, true}, Case{14, 0, true}, Case{16, 0, false}}) {
        user->Clear();
        CSoilMeasurement m = InstrumentRecord(soil, -10, 0, c.bx, c.by, 1, 0, 2.0);
        EXPECT_EQ(m.Schlumberger_ProcessDependentData(), c.accepted ? 1 : 0)
            << "B at " << c.bx << ", " << c.by;
        if (!c.accepted) {
            ASSERT_EQ(user->Messages().size(), 1u);
            EXPECT_EQ(user->Messages()[0].text,
                      "WARNING: The reference probe is not in the midle\r\nof the line joining the current "
                      "electrodes");
        }
    }
}

TEST(SchlumbergerMethod, InstrumentRecordBecomesTheSymmetricArrangement) {
    RecordedUser user;
    CSoil soil(nullptr, nullptr, nullptr);
    CSoilMeasurement m = InstrumentRecord(soil, -10, 0, 10, 0, 1, 0, 2.0);
    ASSERT_TRUE(m.Schlumberger_ProcessDependentData());
    EXPECT_EQ(m.dCurrentSpacing, 20.0);
    EXPECT_EQ(m.dSpacing, 2.0);
    EXPECT_EQ(m.dRawOhms, 4.0) << "the half arrangement doubled";
    EXPECT_DOUBLE_EQ(m.dRawRho, m.Schlumberger_GeometricFactor(0) * 4.0);
    // A voltage probe nearer to A than to B reads the other way round.
    CSoilMeasurement reversed = InstrumentRecord(soil, -10, 0, 10, 0, -1, 0, 2.0);
    ASSERT_TRUE(reversed.Schlumberger_ProcessDependentData());
    EXPECT_EQ(reversed.dRawOhms, -4.0);
}

TEST(SchlumbergerMethod, EqualWithinATenthOfAMetreBoundsIncluded) {
    CSoil soil(nullptr, nullptr, nullptr);
    soil.vSoilMeas.resize(2);
    for (CSoilMeasurement& m : soil.vSoilMeas) {
        m.dCurrentSpacing = 10.0;
        m.dLength = 0.3;
    }
    soil.vSoilMeas[0].dSpacing = 0.1;
    soil.vSoilMeas[1].dSpacing = 0.2;  // exactly 0.1 m (as doubles) apart
    soil.Schlumberger_GroupEqualMeasurements();
    EXPECT_EQ(soil.vSoilMeas[1].iEqualMeas, 0);
    soil.Wenner_GroupEqualMeasurements();
    EXPECT_EQ(soil.vSoilMeas[1].iEqualMeas, 1) << "Wenner spacings must be closer than 0.1 m";
}

TEST(SchlumbergerMethod, RunRecoversATwoLayerSoilFromTypedData) {
    RecordedUser user;
    const double rho1 = 80.0, rho2 = 320.0, h = 2.5;
    auto g = [&](double r) { return TwoLayerSurfacePotential(rho1, rho2, h, r); };
    CSoil soil(nullptr, nullptr, nullptr);
    soil.iSoilDataCode = 4;
    for (double s : {2.0, 3.0, 5.0, 8.0, 12.0, 20.0, 30.0, 50.0, 80.0}) {
        CSoilMeasurement m;
        m.pSoil = &soil;
        m.dCurrentSpacing = s;
        m.dSpacing = s / 5.0;
        m.dLength = 0.01;
        m.dDiameter = 0.0127;
        const double near = (s - m.dSpacing) / 2.0, far = (s + m.dSpacing) / 2.0;
        m.dRawOhms = 2.0 * (g(near) - g(far));
        m.dRawRho = m.Schlumberger_GeometricFactor(0) * m.dRawOhms;
        soil.vSoilMeas.push_back(m);
    }
    ASSERT_TRUE(soiltest::RunAndWait(soil));
    EXPECT_LT(Relative(soil.vSoilLayers[0].dResistivity, rho1), 0.03);
    EXPECT_LT(Relative(soil.vSoilLayers[1].dResistivity, rho2), 0.03);
    EXPECT_LT(Relative(soil.vSoilLayers[0].dThickness, h), 0.03);
}

TEST(SchlumbergerMethod, OneMeasurementIsNoData) {
    RecordedUser user;
    CSoil soil(nullptr, nullptr, nullptr);
    soil.vSoilMeas.resize(1);
    soil.nSoilMeas = 1;
    soil.dProbeLength = soil.dProbeDiameter = 0.1;
    soil.vSoilMeas[0].dCurrentSpacing = 10.0;
    soil.vSoilMeas[0].dSpacing = 1.0;
    soil.vSoilMeas[0].dRawOhms = 1.0;
    soil.vSoilMeas[0].dRawRho = soil.vSoilMeas[0].Schlumberger_GeometricFactor(0);
    EXPECT_EQ(soil.Schlumberger_SoilDataChecks(1), 0);
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_EQ(user->Messages()[0].text, "No Measurement Data\r\n");
}

// ---- Driven rod ----

/// A driven-rod soil object: rod at the origin (16 mm), voltage probe 62 m and return electrode
/// 100 m away (3 m, 16 mm), records of the given rod lengths.
struct DrivenRod {
    CSoil soil{nullptr, nullptr, nullptr};

    explicit DrivenRod(const std::vector<double>& lengths) {
        soil.iSoilDataCode = 2;
        const double rod[4] = {0.0, 0.0, 1.0, 0.016}, probe[4] = {62.0, 0.0, 3.0, 0.016},
                     ret[4] = {100.0, 0.0, 3.0, 0.016};
        std::copy(rod, rod + 4, soil.dDrivenRod);
        std::copy(probe, probe + 4, soil.dDrivenVoltageProbe);
        std::copy(ret, ret + 4, soil.dDrivenCurrentReturn);
        soil.dProbeDiameter = 0.016;
        for (double length : lengths) {
            CSoilMeasurement m;
            m.pSoil = &soil;
            m.dLength = length;
            m.dDiameter = 0.016;
            soil.vSoilMeas.push_back(m);
        }
        soil.nSoilMeas = static_cast<int>(lengths.size());
        soil.nSegmentsPerProbe = 3;
        soil.nSoilGroups = 3;
        soil.nSoilLayers = 2;
        soil.nSoilState = 3;
        soil.AllocateGroupArrays();
        soil.DrivenRod_GroupEqualMeasurements();
    }
    /// Lengths of the rod's segments, top down.
    std::vector<double> RodSegments() const {
        std::vector<double> lengths;
        for (int s = soil.vSoilSegmentGroup[2]; s < soil.vSoilSegmentGroup[3]; ++s)
            lengths.push_back(soil.vSoilSegments[static_cast<std::size_t>(s)]->dLength);
        return lengths;
    }
};

TEST(DrivenRodMethod, DepthPointsAreSplitIntoPiecesOfAtMostOneMetre) {
    RecordedUser user;
    DrivenRod d({1.0, 4.5});
    d.soil.dSoilState[2] = 10.0;  // the interface lies below the rod
    ASSERT_TRUE(d.soil.DrivenSegmentation());
    const std::vector<double> pieces = d.RodSegments();
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_NEAR(pieces[0], 1.0, 1e-12) << "exactly 1 m is not split";
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_NEAR(pieces[i], 0.875, 1e-12) << "3.5 m in four parts";
    EXPECT_EQ(d.soil.vSoilMeas[0].iDrvMesSeg, 6 + 1);
    EXPECT_EQ(d.soil.vSoilMeas[1].iDrvMesSeg, 6 + 5);
}

TEST(DrivenRodMethod, CloseRodLengthsShareOnePointWhichAnInterfaceMoves) {
    RecordedUser user;
    DrivenRod d({2.0, 2.005});
    EXPECT_EQ(d.soil.vSoilMeas[1].iEqualMeas, 0);
    d.soil.dSoilState[2] = 2.004;
    ASSERT_TRUE(d.soil.DrivenSegmentation());
    const std::vector<double> pieces = d.RodSegments();
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_NEAR(pieces[0] + pieces[1] + pieces[2], 2.004, 1e-12) << "the rod ends on the interface";
    EXPECT_EQ(d.soil.vSoilMeas[0].iDrvMesSeg, 6 + 3);
    EXPECT_EQ(d.soil.vSoilMeas[1].iDrvMesSeg, d.soil.vSoilMeas[0].iDrvMesSeg);
}

TEST(DrivenRodMethod, ThreeLayersNeedOneMetreOfDepthRange) {
    for (double deepest : {1.9, 2.0}) {
        RecordedUser user;
        DrivenRod d({1.0, 1.5, deepest});
        d.soil.nSoilLayers = 3;
        for (CSoilMeasurement& m : d.soil.vSoilMeas)
            m.dRawRho = m.dSoilMeasRho = 100.0;
        const int ok = d.soil.DrivenRod_InitState();
        EXPECT_EQ(ok, deepest == 2.0 ? 1 : 0) << "deepest " << deepest;
        if (!ok) {
            EXPECT_EQ(user->Messages()[0].text, "Insufficient driven rod depth range in valid measurements");
        }
    }
}

TEST(DrivenRodMethod, ChecksListInconsistentDataOnlyBesideOtherFaults) {
    RecordedUser user;
    DrivenRod d({2.0, 3.0});
    d.soil.dAnalysisFrequency = 60.0;
    for (CSoilMeasurement& m : d.soil.vSoilMeas) {
        m.dRawOhms = 10.0;
        m.dRawRho = 1.0;  // not the factor times the resistance
    }
    d.soil.dDrivenCurrentReturn[0] = 0.4;  // 0.4 m from the rod in x but 3 m in y: not too close
    d.soil.dDrivenCurrentReturn[1] = 3.0;
    EXPECT_EQ(d.soil.DrivenRod_SoilDataChecks(1), 1);
    EXPECT_TRUE(user->Messages().empty());
    d.soil.dDrivenVoltageProbe[3] = 2.0;  // a diameter of 2 m
    EXPECT_EQ(d.soil.DrivenRod_SoilDataChecks(1), 0);
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_EQ(
        user->Messages()[0].text,
        " - Invalid Voltage Probe Diameter\r\n - Resistance not consistent with apparent resistivity\r\n"
        "   Use Update buttons to correct data\r\n");
}

// A rod in uniform soil, modelled as an equipotential rod of segments, against Dwight's formula
// R = rho / (2 pi L) (ln(8L/d) - 1), the factor of the method; the far electrodes add well under 1 %.
TEST(DrivenRodMethod, RodInUniformSoilFollowsDwightsFormula) {
    RecordedUser user;
    DrivenRod d({1.0, 2.0, 4.0, 8.0});
    d.soil.dSoilState[0] = d.soil.dSoilState[1] = 100.0;
    d.soil.dSoilState[2] = 20.0;
    ASSERT_TRUE(d.soil.ComputeSoilModel());
    for (const CSoilMeasurement& m : d.soil.vSoilMeas)
        EXPECT_NEAR(m.dSoilModelOhms * m.DrivenRod_GeometricFactor(), 100.0, 3.0)
            << "rod length " << m.dLength;
}

TEST(DrivenRodMethod, RunRecoversTheSoilItsSyntheticDataCameFrom) {
    RecordedUser user;
    DrivenRod d({0.5, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0});
    d.soil.vTestLayers = {{3.0, 200.0, 10.0}, {0.0, 50.0, 10.0}};
    d.soil.nSyntheticLayers = 2;
    d.soil.DrivenRod_SyntheticData();
    ASSERT_GT(d.soil.vSoilMeas[0].dRawOhms, 0.0);
    ASSERT_TRUE(soiltest::RunAndWait(d.soil));
    EXPECT_LT(Relative(d.soil.vSoilLayers[0].dResistivity, 200.0), 0.03);
    EXPECT_LT(Relative(d.soil.vSoilLayers[1].dResistivity, 50.0), 0.05);
    EXPECT_LT(Relative(d.soil.vSoilLayers[0].dThickness, 3.0), 0.05);
    EXPECT_TRUE(user->Messages().empty());
}

// ---- What the four methods share ----

/// The clipboard table of a line method with one measurement: 10 ft spacing, 20 ft current spacing,
/// a 10 in probe, 2.5 ohms and 100 ohm-metres.
constexpr const char* kSchlumbergerTable =
    "Schlumberger-Palmer Data - Site A\n\n"
    "                                                          Apparent\n"
    "Sample  Current Probe  Voltage Probe     Resistance    Resistivity\n"
    "Number   Spacing (ft)   Spacing (ft)         (Ohms)     Ohm-Meters\n"
    "------  -------------  -------------  -------------  -------------\n"
    "     1          20.00          10.00        2.50000      100.00000\n";

struct MethodCase {
    const char* name;
    int (CSoil::*initState)();
    void (CSoil::*copy)();
    const char* table;
};

const MethodCase kMethods[] = {
    {"Wenner", &CSoil::Wenner_InitState, &CSoil::Wenner_CopyToClipboard,
     "Wenner Data - Site A\n\n"
     "                                           Apparent\n"
     "Sample  Probe Spacing   Probe Length     Resistance    Resistivity\n"
     "Number         (feet)       (inches)         (Ohms)     Ohm-Meters\n"
     "------  -------------  -------------  -------------  -------------\n"
     "     1          10.00          10.00        2.50000      100.00000\n"},
    {"Schlumberger", &CSoil::Schlumberger_InitState, &CSoil::Schlumberger_CopyToClipboard,
     kSchlumbergerTable},
    {"DrivenRod", &CSoil::DrivenRod_InitState, &CSoil::DrivenRod_CopyToClipboard,
     "Driven Rod Data - Site A\n\n"
     "           Rod Length                      Apparent\n"
     "Sample     in Contact     Resistance    Resistivity\n"
     "Number  with Soil(ft)         (Ohms)     Ohm-Meters\n"
     "------  -------------  -------------  -------------\n"
     "     1           0.83        2.50000      100.00000\n"},
    // The instrument's records are copied as the Schlumberger-Palmer arrangement they reduce to.
    {"GSIM", &CSoil::GSIM_InitState, &CSoil::GSIM_CopyToClipboard, kSchlumbergerTable},
};

// The driven-rod set-up named the Wenner step in its internal-error message; each method now names
// its own step when asked for a layer count it cannot fit.
TEST(SoilMethods, StartingStateRefusesALayerCountOtherThanTwoOrThree) {
    for (const MethodCase& c : kMethods) {
        RecordedUser user;
        CSoil soil(nullptr, nullptr, nullptr);
        soil.nSoilLayers = 4;
        EXPECT_EQ((soil.*c.initState)(), 0) << c.name;
        ASSERT_EQ(user->Messages().size(), 1u) << c.name;
        EXPECT_EQ(user->Messages()[0].text,
                  std::string("Internal Error in CSoil::") + c.name + "_InitState()");
    }
}

// The clipboard table of each method: a title with the case names, the method's heading, one line
// per measurement in feet (and the Wenner probe length in inches).
TEST(SoilMethods, ClipboardTableListsEachMeasurementInFeet) {
    for (const MethodCase& c : kMethods) {
        CSoil soil(nullptr, nullptr, nullptr);
        soil.sSoilCaseNames = "Site A";
        CSoilMeasurement m;
        m.dSpacing = 3.048;
        m.dCurrentSpacing = 6.096;
        m.dLength = 0.254;
        m.dRawOhms = 2.5;
        m.dRawRho = 100.0;
        soil.vSoilMeas = {m};
        soil.nSoilMeas = 1;
        (soil.*c.copy)();
        EXPECT_EQ(platform::GetClipboard().Text(), c.table) << c.name;
    }
}

}  // namespace
