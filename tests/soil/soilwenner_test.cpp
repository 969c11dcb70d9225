// The Wenner method: its data checks, starting soils and limits, the layer recommendation, synthetic
// data, and the permissible soil layers every method and the solver share.

#include <gtest/gtest.h>

#include <cmath>

#include "common/random15.h"
#include "tests/soil/soiltestsupport.h"

namespace {

using soiltest::RecordedUser;

/// Wenner records of the given spacings and corrected resistivities, 1 cm probes.
void WennerRecords(CSoil& soil, const std::vector<double>& spacings, const std::vector<double>& rho) {
    // Code 1 selects the Wenner method. The old measurements go first, so a second call in one
    // test replaces the traverse instead of adding to it.
    soil.iSoilDataCode = 1;
    soil.vSoilMeas.clear();
    for (std::size_t i = 0; i < spacings.size(); ++i) {
        CSoilMeasurement m;
        m.pSoil = &soil;
        m.dSpacing = spacings[i];
        m.dLength = 0.01;
        m.dRawRho = m.dSoilMeasRho = rho[i];
        // The resistance follows from rho = 2 pi a R, so the two columns agree and pass the
        // consistency check: 50 ohm-m at 3 m gives 50 / 18.85 = 2.65 ohms.
        m.dRawOhms = rho[i] / (2.0 * soiltest::kPi * spacings[i]);
        soil.vSoilMeas.push_back(m);
    }
    soil.nSoilMeas = static_cast<int>(soil.vSoilMeas.size());
    soil.dProbeLength = 0.01;
    soil.dProbeDiameter = 0.0127;
}

// The cases change the second of two measurements and the probe diameter they share. Failed checks
// must return 0 and join their lines into a single message; good data must return 1 without a
// message.
TEST(WennerMethod, DataChecksCollectTheirLinesInOneMessage) {
    struct Case {
        const char* name;
        double diameter, spacing, ohms, rho;
        int result;
        std::string text;
    };
    const std::string updateText =
        "\r\nResistance data are not consistent with apparent resistivity data.\r\n\r\n"
        " - Click on the left Update button to compute resistance from resistivity\r\n\r\nOR:\r\n\r\n"
        " - Click on the right Update button to compute resistivity from resistance\r\n";
    // 2 pi x 3 m x 5 ohms = 94.25 ohm-m, the resistivity that agrees with the spacing and
    // resistance of the first three cases.
    const double consistent = 2.0 * soiltest::kPi * 3.0 * 5.0;
    // The factors 1.0006 and 1.0002 raise the resistivity by 0.06 % and 0.02 %; the names give
    // half of that, the difference over the sum of the two values. The limit lies between them.
    // The last case has zero resistivity at zero spacing, which still agree, so its message holds
    // three lines and no update text.
    const Case cases[] = {
        {"good data", 0.0127, 3.0, 5.0, consistent, 1, ""},
        {"resistivity off by 0.03 % alone", 0.0127, 3.0, 5.0, consistent * 1.0006, 0, updateText},
        {"resistivity off by 0.01 % passes", 0.0127, 3.0, 5.0, consistent * 1.0002, 1, ""},
        {"no diameter, no spacing", 0.0, 0.0, 5.0, 0.0, 0,
         "Probe diameter must be greter than zero\r\nInvalid Resistivity Measurement #2 (0.00 Ohm-meters)\r\n"
         "Invalid Probe Separation in Measurement #2\r\n"},
    };
    for (const Case& c : cases) {
        RecordedUser user;
        CSoil soil(nullptr, nullptr, nullptr);
        WennerRecords(soil, {1.0, 3.0}, {50.0, 50.0});
        soil.dProbeDiameter = c.diameter;
        CSoilMeasurement& m = soil.vSoilMeas[1];
        m.dSpacing = c.spacing;
        m.dRawOhms = c.ohms;
        m.dRawRho = c.rho;
        EXPECT_EQ(soil.Wenner_SoilDataChecks(1), c.result) << c.name;
        if (c.text.empty()) {
            EXPECT_TRUE(user->Messages().empty()) << c.name;
        } else {
            ASSERT_EQ(user->Messages().size(), 1u) << c.name;
            EXPECT_EQ(user->Messages()[0].text, c.text) << c.name;
        }
    }
}

// Sorted, the valid points are 10, 20 and 40 ohm-m at 1, 2 and 4 m. The start takes 10 over 40
// with h = 1. The expected resistivity limits are half the smallest value, 5, and one and a half
// times the largest, 60; the height may reach 1.5 x 4 = 6 m, which is also the plot range. The
// excluded 999 at 8 m would shift these if it were counted.
TEST(WennerMethod, TwoLayerStartWeighsTheEndsOfTheSortedTraverse) {
    RecordedUser user;
    CSoil soil(nullptr, nullptr, nullptr);
    // Three valid measurements out of order and one excluded: h = 1, so the smallest spacing gives
    // the top layer and the largest the bottom one.
    WennerRecords(soil, {4.0, 1.0, 2.0, 8.0}, {40.0, 10.0, 20.0, 999.0});
    soil.vSoilMeas[3].iExcluded = 1;
    soil.nSoilState = 3;
    ASSERT_EQ(soil.Wenner_InitState(), 1);
    EXPECT_EQ(soil.nSoilValidMeas, 3);
    EXPECT_EQ(soil.vSoilValidMeas[0].dSpacing, 1.0);
    const double state[] = {10.0, 40.0, 1.0}, lower[] = {5.0, 5.0, 0.5}, upper[] = {60.0, 60.0, 6.0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(soil.dSoilState[i], state[i]) << i;
        EXPECT_DOUBLE_EQ(soil.dSoilStateMin[i], lower[i]) << i;
        EXPECT_DOUBLE_EQ(soil.dSoilStateFloor[i], lower[i]) << i;
        EXPECT_DOUBLE_EQ(soil.dSoilStateMax[i], upper[i]) << i;
    }
    EXPECT_DOUBLE_EQ(soil.dPlotRange, 6.0);
    EXPECT_TRUE(user->Messages().empty());

    soil.vSoilMeas[2].iExcluded = 1;
    EXPECT_EQ(soil.Wenner_InitState(), 0);
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_EQ(user->Messages()[0].text, "Insufficient number of valid measurements");
}

TEST(WennerMethod, ThreeLayerStartOfAFlatCurveAndTheLayerRecommendation) {
    RecordedUser user;
    CSoil soil(nullptr, nullptr, nullptr);
    WennerRecords(soil, {1.0, 2.0, 5.0, 10.0}, {50.0, 50.0, 50.0, 50.0});
    soil.nSoilLayers = 3;
    // Three resistivities followed by two heights: components 3 and 4 of the state are the
    // heights.
    soil.nSoilState = 5;
    ASSERT_EQ(soil.Wenner_InitState(), 1);
    ASSERT_EQ(soil.vSoilLayers.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(soil.dSoilState[i], 50.0) << i;
    EXPECT_DOUBLE_EQ(soil.dSoilState[3], 2.0) << "a fifth of the largest spacing";
    EXPECT_DOUBLE_EQ(soil.dSoilState[4], 2.0);
    // The lower limit of the second height follows the depth of its layer's top.
    EXPECT_DOUBLE_EQ(soil.dSoilStateMin[4], std::max(0.2 * 2.0, soil.dSoilStateFloor[4]));

    // A rising curve starts three rising layers: two layers describe it.
    user->Clear();
    soil.nSoilLayers = 2;
    WennerRecords(soil, {1.0, 2.0, 5.0, 10.0}, {20.0, 30.0, 60.0, 90.0});
    soil.Wenner_RecommendLayers();
    EXPECT_EQ(soil.nSoilLayers, 2);
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_EQ(user->Messages()[0].text, "Two-Layer Selection Recommended");
}

// The generating soil's model, with noise from the 15-bit generator that repeats from its seed; the
// state and layer count of the interpretation are left as they were.
TEST(WennerMethod, SyntheticDataFollowTheTestLayersWithinTheNoise) {
    RecordedUser user;
    // A layer lists its height first and then its resistivity: 2 m of 100 ohm-m over 400 ohm-m.
    // The bottom layer has no lower edge and carries height 0.
    const std::vector<SoilLayer> truth{{2.0, 100.0, 10.0}, {0.0, 400.0, 10.0}};
    const std::vector<double> clean = soiltest::KernelWennerResistances(truth, soiltest::kTraverse);
    ASSERT_EQ(clean.size(), soiltest::kTraverse.size());
    CSoil soil(nullptr, nullptr, nullptr);
    // Every resistance starts at 1 ohm, so a match with the kernel's values below can only come
    // from the call that writes the synthetic data.
    soiltest::SetWennerData(soil, soiltest::kTraverse, std::vector<double>(clean.size(), 1.0), 0.01);
    soil.vTestLayers = truth;
    soil.nSyntheticLayers = 2;
    soil.nSoilLayers = 3;
    soil.dSoilState[0] = 7.0;

    soil.Wenner_SyntheticData();
    for (std::size_t i = 0; i < clean.size(); ++i) {
        const CSoilMeasurement& m = soil.vSoilMeas[i];
        EXPECT_NEAR(m.dRawOhms / clean[i], 1.0, 1e-9) << i;
        EXPECT_NEAR(m.dRawRho, m.Wenner_GeometricFactor(0) * m.dRawOhms, 1e-9 * m.dRawRho) << i;
    }
    EXPECT_EQ(soil.nSoilLayers, 3);
    EXPECT_EQ(soil.dSoilState[0], 7.0);

    soil.dSyntheticNoise = 5.0;
    auto noisy = [&] {
        // Seeding before each run is what makes the two runs comparable; without it the second
        // would go on with later numbers of the sequence.
        SeedRandom15(1);
        soil.Wenner_SyntheticData();
        std::vector<double> r;
        for (const CSoilMeasurement& m : soil.vSoilMeas)
            r.push_back(m.dRawOhms);
        return r;
    };
    const std::vector<double> first = noisy();
    EXPECT_EQ(noisy(), first) << "the same seed gives the same noise";
    int moved = 0;
    for (std::size_t i = 0; i < clean.size(); ++i) {
        EXPECT_LE(std::fabs(first[i] / clean[i] - 1.0), 0.05 + 1e-12) << i;
        // Counts the points the noise really changed, since the bound above would also hold with
        // no noise at all.
        moved += std::fabs(first[i] / clean[i] - 1.0) > 1e-6 ? 1 : 0;
    }
    EXPECT_GE(moved, 9);
    EXPECT_TRUE(user->Messages().empty());
}

TEST(SoilLayerLimits, FirstFaultNamesItsValues) {
    struct Case {
        const char* name;
        std::vector<SoilLayer> layers;
        std::string heading;
    };
    // The ratio limit itself is allowed: 1000 / 1 passes and 1200 / 1 fails. In the 0.005 case the
    // ratio is only 200, so the low resistivity is the single fault. Height 0 in the last layer is
    // no fault, while 0.05 m in an upper layer is.
    const Case cases[] = {
        {"within the limits", {{2.0, 100.0, 10.0}, {0.0, 400.0, 10.0}}, ""},
        {"a single layer has no height", {{0.0, 100.0, 10.0}}, ""},
        {"resistivity below 0.01",
         {{2.0, 0.005, 10.0}, {0.0, 1.0, 10.0}},
         "Soil Resistivity Value Below Minimum Permissible Value\r\n\r\n"
         "  -  Specified Value: 0.005 Ohm-Meters\r\n  -  Minimum Permissible Value: 0.01000 Ohm-Meters\r\n"},
        {"resistivity ratio 1000 is within", {{2.0, 1.0, 10.0}, {0.0, 1000.0, 10.0}}, ""},
        {"resistivity ratio above 1000",
         {{2.0, 1.0, 10.0}, {0.0, 1200.0, 10.0}},
         "Ratio of soil resistivities is too large\r\n\r\n"
         "  -  Maximum/Minimum of Specified Values: 1200.0 \r\n  -  Maximum Permissible Ratio: 1000.0 \r\n"},
        {"height below 0.1 m",
         {{0.05, 100.0, 10.0}, {0.0, 400.0, 10.0}},
         "Soil Layer Height Below Minimum Permissible Value\r\n\r\n"
         "  -  Specified Value: 0.050 Meters\r\n  -  Minimum Permissible Value: 0.10000 Meters\r\n"},
    };
    for (const Case& c : cases) {
        // The text starts filled, so a fault has to replace it and not append to it.
        std::string text = "old text";
        EXPECT_EQ(CheckSoilLayerLimits(c.layers, &text), c.heading.empty() ? 1 : 0) << c.name;
        if (!c.heading.empty()) {
            EXPECT_EQ(text, c.heading) << c.name;
        }
        // The text is optional: a null pointer must give the same verdict.
        EXPECT_EQ(CheckSoilLayerLimits(c.layers, nullptr), c.heading.empty() ? 1 : 0) << c.name;
    }
}

}  // namespace
