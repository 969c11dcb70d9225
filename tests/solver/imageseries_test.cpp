/*
 * Checks how soil layers are prepared for the solver and how a two-layer soil becomes a series of
 * images with weights K^j. The layer tests go through loading, merging, limit checks and the
 * choice of soil model. The series tests either run the full set-up or load the layers and build
 * the series directly, which reaches series the set-up would replace by complex images. Term
 * counts, image positions and weights are then read back from the solver's soil and compared with
 * values worked out from K.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/solverglobals.h"
#include "tests/solver/solvertestsupport.h"

namespace {

using solvertest::RecordedUser;
using solvertest::SoilFixture;

/// Two layers whose resistivities give the reflection coefficient k (rho1 = 100).
SoilFixture TwoLayersWithK(double k, int equations, double h = 2.0) {
    // Inverts K = (rho2 - rho1) / (rho2 + rho1): k = 0.5 gives rho2 = 300, k = -0.9 gives about
    // 5.26. k must lie strictly between -1 and 1, as k = 1 divides by zero and k = -1 gives a soil
    // of no resistivity.
    return SoilFixture({{h, 100.0, 10.0}, {0.0, 100.0 * (1 + k) / (1 - k), 10.0}}, equations);
}

/// The soil's image series with the option's tail, whichever soil model the set-up would choose.
bool BuildSeries(SoilFixture& soil, int equations) {
    if (!soil.solver.LoadSoilLayers(0))
        return false;
    // Set by hand between loading and building, so the option holds even for K = 0.99, where the
    // full set-up would switch to model 3.
    soil.solver.Soil().iSoilModel = equations;
    return soil.solver.Soil().InitTwoLayerImageConstants() == 1;
}

// Turns each stored depth back into its index j in the series, as a multiple of the depth step;
// rounding absorbs floating-point error. nImageTerms is one more than the number of stored images,
// hence the - 1: a uniform soil has nImageTerms = 1 and no image. Entry i of the result belongs to
// dImageWeight[i].
std::vector<int> ImagePositions(const M139Slvr& s) {
    std::vector<int> positions;
    for (int i = 0; i < s.Soil().nImageTerms - 1; ++i)
        positions.push_back(
            static_cast<int>(std::lround(s.Soil().dImageDepth[i] / s.Soil().dImageDepthStep)));
    return positions;
}

TEST(SoilLayers, OneLayerIsAUniformSoil) {
    SoilFixture soil({{0.0, 120.0, 7.0}}, 2);
    ASSERT_TRUE(soil.Setup());
    const M139Slvr& s = soil.solver;
    // With both resistivities equal, K is 0 and nothing is reflected, so no image is stored. The
    // top height comes out as 100 although the layer was given a thickness of 0.
    EXPECT_EQ(s.Soil().dRho2, s.Soil().dRho1);
    EXPECT_EQ(s.Soil().dImageK, 0.0);
    EXPECT_EQ(s.Soil().nImageTerms, 1);
    EXPECT_EQ(s.Soil().dTopHeight, 100.0);
    EXPECT_EQ(s.Soil().dEps2, 7.0);
}

TEST(SoilLayers, NeighboursWithinATenthOfAPercentMerge) {
    struct Case {
        const char* name;
        std::vector<SoilLayer> layers;
        std::vector<SoilLayer> merged;
    };
    // The first case averages by thickness: (2 * 100 + 6 * 100.1) / 8 = 100.075 and (2 * 10 + 6 *
    // 20) / 8 = 17.5. In the drift case each step of 0.15 merges, while a single step of 0.3 keeps
    // the layers apart. The bottom layer there has thickness 0 and so no weight, which leaves
    // 100.075, and the merged layer, now the bottom one, gets thickness 0.
    const Case cases[] = {
        {"WeightedByThickness",
         {{2.0, 100.0, 10.0}, {6.0, 100.1, 20.0}, {0.0, 300.0, 10.0}},
         {{8.0, 100.075, 17.5}, {0.0, 300.0, 10.0}}},
        // Each layer is compared with its unmerged upper neighbour, so a slow drift merges through.
        {"DriftMergesStepByStep",
         {{1.0, 100.0, 10.0}, {1.0, 100.15, 10.0}, {0.0, 100.3, 10.0}},
         {{0.0, 100.075, 10.0}}},
        {"DistinctLayersStay",
         {{1.0, 100.0, 10.0}, {0.0, 100.3, 10.0}},
         {{1.0, 100.0, 10.0}, {0.0, 100.3, 10.0}}},
        {"BottomThicknessBecomesZero",
         {{3.0, 50.0, 10.0}, {4.0, 500.0, 10.0}},
         {{3.0, 50.0, 10.0}, {0.0, 500.0, 10.0}}},
        // Layers without thickness carry no weight: the merge keeps the upper one (no 0/0).
        {"ZeroThicknessMerge", {{0.0, 80.0, 10.0}, {0.0, 80.05, 12.0}}, {{0.0, 80.0, 10.0}}},
    };
    for (const Case& c : cases) {
        SoilFixture soil(c.layers);
        ASSERT_EQ(soil.solver.LoadSoilLayers(0), 1) << c.name;
        ASSERT_EQ(soil.solver.Soil().vSoilLayers.size(), c.merged.size()) << c.name;
        EXPECT_EQ(soil.solver.Soil().nSoilLayers, static_cast<int>(c.merged.size())) << c.name;
        for (std::size_t i = 0; i < c.merged.size(); ++i) {
            EXPECT_DOUBLE_EQ(soil.solver.Soil().vSoilLayers[i].dThickness, c.merged[i].dThickness)
                << c.name << " " << i;
            EXPECT_NEAR(soil.solver.Soil().vSoilLayers[i].dResistivity, c.merged[i].dResistivity, 1e-9)
                << c.name << " " << i;
            EXPECT_NEAR(soil.solver.Soil().vSoilLayers[i].dPermittivity, c.merged[i].dPermittivity, 1e-9)
                << c.name << " " << i;
        }
    }
}

TEST(SoilLayers, SetupChoosesTheSoilModelAndChecksTheLayers) {
    RecordedUser user;
    SoilFixture three({{1.0, 100.0, 10.0}, {2.0, 300.0, 10.0}, {0.0, 50.0, 10.0}}, 0);
    ASSERT_TRUE(three.Setup());
    EXPECT_EQ(three.solver.Soil().iSoilModel, 3) << "three layers take complex images whatever the option";
    // The thinnest layer is 1 m, so the inverse is 1. The bottom layer's thickness of 0 must stay
    // out of the minimum, or this would divide by zero.
    EXPECT_DOUBLE_EQ(three.solver.Soil().InverseMinLayerThickness(), 1.0);
    SoilFixture optionThree({{1.0, 100.0, 10.0}, {0.0, 300.0, 10.0}}, 3);
    ASSERT_TRUE(optionThree.Setup());
    EXPECT_EQ(optionThree.solver.Soil().iSoilModel, 3);
    SoilFixture optionOne({{1.0, 100.0, 10.0}, {0.0, 300.0, 10.0}}, 1);
    ASSERT_TRUE(optionOne.Setup());
    EXPECT_EQ(optionOne.solver.Soil().iSoilModel, 1);
    EXPECT_TRUE(user->Messages().empty());

    // 1000 to 1 is allowed, beyond it the check refuses.
    SoilFixture allowed({{1.0, 1.0, 10.0}, {0.0, 1000.0, 10.0}});
    EXPECT_EQ(allowed.solver.SetupSoilModel(-1.0, 1, 0), 1);
    SoilFixture extreme({{1.0, 1.0, 10.0}, {0.0, 1200.0, 10.0}});
    // The second argument turns messages on: the same soil is refused both times, but only the
    // call with 1 reports it. The message counts below depend on this order of calls.
    EXPECT_EQ(extreme.solver.SetupSoilModel(-1.0, 0, 0), 0);
    EXPECT_TRUE(user->Messages().empty()) << "silent without messages";
    EXPECT_EQ(extreme.solver.SetupSoilModel(-1.0, 1, 0), 0);
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_EQ(user->Messages()[0].text,
              "Ratio of soil resistivities is too large\r\n\r\n  -  Maximum/Minimum of Specified Values: "
              "1200.0 \r\n"
              "  -  Maximum Permissible Ratio: 1000.0 \r\n");

    SoilFixture none({});
    EXPECT_EQ(none.solver.SetupSoilModel(-1.0, 1, 0), 0);
    // The ratio message is still recorded ahead of this one, so only the last entry is compared.
    EXPECT_EQ(user->Messages().back().text, "Soil Paramaters Have Not Been Defined");
}

TEST(SoilLayers, LimitsNameTheFirstFailingTest) {
    struct Case {
        const char* name;
        std::vector<SoilLayer> layers;
        const char* heading;  // null when the layers pass
    };
    // The bottom layer's 0.0 is not held to the minimum height, as the typical soil shows. In the
    // height ratio case 0.2 m and 300 m each pass on their own, and only their ratio of 1500
    // fails.
    const Case cases[] = {
        {"Typical", {{5.0, 100.0, 10.0}, {0.0, 400.0, 10.0}}, nullptr},
        {"ResistivityTooLow", {{5.0, 0.005, 10.0}, {0.0, 1.0, 10.0}}, "Soil Resistivity Value Below Minimum"},
        {"ResistivityTooHigh",
         {{5.0, 2e6, 10.0}, {0.0, 1.5e6, 10.0}},
         "Soil Resistivity Value Above Maximum"},
        {"ThinLayer", {{0.05, 100.0, 10.0}, {0.0, 200.0, 10.0}}, "Soil Layer Height Below Minimum"},
        {"ThickLayer", {{1500.0, 100.0, 10.0}, {0.0, 200.0, 10.0}}, "Soil Layer Height Above Maximum"},
        {"HeightRatio",
         {{0.2, 100.0, 10.0}, {300.0, 200.0, 10.0}, {0.0, 100.0, 10.0}},
         "Ratio of layer heights"},
        {"OneLayerHasNoHeight", {{0.0, 100.0, 10.0}}, nullptr},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(CheckSoilLayerLimits(c.layers, &text), c.heading == nullptr ? 1 : 0) << c.name;
        if (c.heading != nullptr) {
            // Searching backwards from position 0 can match only at the start, so the heading must
            // open the text and not merely occur in it.
            EXPECT_EQ(text.rfind(c.heading, 0), 0u) << c.name << ": " << text;
        }
    }
}

TEST(ImageSeries, TermCountFollowsTheToleranceUpToTheLimit) {
    struct Case {
        const char* name;
        double k;
        int equations;
        int seriesImages;
        std::vector<int> positions;
    };
    // The counts fit the smallest N with |K|^N no greater than 1e-4: 0.5^13 is 1.2e-4 and 0.5^14
    // is 6.1e-5, so N = 14, and images stand at j = 1 to 13. For N = 15 the three-image tail
    // replaces the terms from j = 3 by images at 3, 6 and 14; the five-image tail replaces those
    // from j = 4 by images at 4, 5, 8, 9 and 15, the last lying beyond the final term j = 14.
    const Case cases[] = {
        {"FourteenTermsAlwaysInFull", 0.5, 1, 14, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"FifteenTermsThreeImageTail", 0.53, 1, 15, {1, 2, 3, 6, 14}},
        {"FifteenTermsFiveImageTail", 0.53, 2, 15, {1, 2, 3, 4, 5, 8, 9, 15}},
        {"NegativeK", -0.3, 0, 8, {1, 2, 3, 4, 5, 6, 7}},
        {"NearlyTotalReflectionIsCapped", 0.99, 0, 496, {}},
    };
    for (const Case& c : cases) {
        SoilFixture soil = TwoLayersWithK(c.k, c.equations);
        ASSERT_TRUE(BuildSeries(soil, c.equations)) << c.name;
        const M139Slvr& s = soil.solver;
        EXPECT_EQ(s.Soil().nSeriesImages, c.seriesImages) << c.name;
        // The step is minus twice the top layer's thickness of 2 m.
        EXPECT_DOUBLE_EQ(s.Soil().dImageDepthStep, -4.0) << c.name;
        if (!c.positions.empty()) {
            EXPECT_EQ(ImagePositions(s), c.positions) << c.name;
        }
        EXPECT_NEAR(s.Soil().dImageWeight[0], c.k, 1e-12)
            << c.name << ": the first image is the interface reflection";
    }
    SoilFixture full = TwoLayersWithK(0.99, 0);
    ASSERT_TRUE(BuildSeries(full, 0));
    // Option 0 has no condensed tail, so even the capped series keeps one term for each of its 496
    // counts.
    EXPECT_EQ(full.solver.Soil().nImageTerms, 496);
}

// A series that would need more images than it holds (|K| above about 0.98) would lose the far field
// of the rest; the set-up takes complex images for such a soil, whatever the option, and the
// series for one just inside the limit.
TEST(ImageSeries, ASeriesCutShortGivesWayToComplexImages) {
    // K = 0.99 means 19900 against 100 ohm-m, well inside the permitted ratio of 1000, so the soil
    // is accepted and only the length of the series decides. About 917 terms would be needed for
    // 0.99, but about 456 for 0.98, which fits below 496.
    for (int equations : {0, 1, 2}) {
        SoilFixture cut = TwoLayersWithK(0.99, equations);
        ASSERT_TRUE(cut.Setup());
        EXPECT_EQ(cut.solver.Soil().iSoilModel, 3) << equations;
        SoilFixture held = TwoLayersWithK(0.98, equations);
        ASSERT_TRUE(held.Setup());
        EXPECT_EQ(held.solver.Soil().iSoilModel, equations);
        EXPECT_LT(held.solver.Soil().nSeriesImages, 496);
    }
}

TEST(ImageSeries, AReflectionOfATenThousandthStoresNoImage) {
    SoilFixture soil({});
    // The layers are written straight into the soil because loading would merge two so close
    // together. K = 2 / 20000 = 1e-4, which is already at the tolerance after one term.
    soil.solver.Soil().vSoilLayers = {{2.0, 9999.0, 10.0}, {0.0, 10001.0, 10.0}};
    soil.solver.Soil().nSoilLayers = 2;
    ASSERT_EQ(soil.solver.Soil().InitTwoLayerImageConstants(), 1);
    EXPECT_DOUBLE_EQ(soil.solver.Soil().dImageK, 1e-4);
    EXPECT_EQ(soil.solver.Soil().nImageTerms, 1);
    EXPECT_EQ(soil.solver.Soil().nSeriesImages, 1);
}

struct TailMomentCase {
    const char* name;
    double k;
    int equations;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct; without it a failure would print the raw bytes of the case.
void PrintTo(const TailMomentCase& c, std::ostream* os) {
    *os << c.name;
}

class TailMoments : public ::testing::TestWithParam<TailMomentCase> {};

// The tail images replace the terms K^j, j = g .. N-1, of the series: together they carry the same
// sum, first and second moment in j.
TEST_P(TailMoments, TailImagesMatchTheGeometricTail) {
    SoilFixture soil = TwoLayersWithK(GetParam().k, GetParam().equations);
    ASSERT_TRUE(BuildSeries(soil, GetParam().equations));
    const M139Slvr& s = soil.solver;
    const int n = s.Soil().nSeriesImages;
    const std::vector<int> positions = ImagePositions(s);
    // First term j that the tail replaces. The two options round differently: for n = 15, option 1
    // gives 15 / 4 = 3 and option 2 gives int(4.25) = 4. It must agree with the split used when
    // the series is built, or the sums below cover different terms.
    const int g = GetParam().equations == 1 ? n / 4 : static_cast<int>(0.25 * n + 0.5);
    for (int p = 0; p <= 2; ++p) {
        double series = 0.0, images = 0.0;
        for (int j = g; j < n; ++j)
            series += std::pow(j, p) * std::pow(s.Soil().dImageK, j);
        // Image i stands for term i + 1, so the tail begins at index g - 1.
        for (std::size_t i = static_cast<std::size_t>(g - 1); i < positions.size(); ++i)
            images += std::pow(positions[i], p) * s.Soil().dImageWeight[i];
        EXPECT_NEAR(images, series, 1e-9 * std::fabs(series) + 1e-15) << "moment " << p;
    }
    // Images ahead of the tail must keep their plain weight K^j; fitting the tail may not alter
    // them.
    for (int j = 1; j < g; ++j)
        EXPECT_DOUBLE_EQ(s.Soil().dImageWeight[static_cast<std::size_t>(j - 1)],
                         std::pow(s.Soil().dImageK, j));
}

INSTANTIATE_TEST_SUITE_P(Tails, TailMoments,
                         ::testing::Values(TailMomentCase{"ThreeImages", 0.8, 1},
                                           TailMomentCase{"FiveImages", 0.8, 2},
                                           TailMomentCase{"ThreeImagesNegativeK", -0.9, 1},
                                           TailMomentCase{"FiveImagesLongSeries", 0.99, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageSeries, DiagnosticsBuildTheSeriesBesideTheComplexImages) {
    SoilFixture soil({{1.0, 100.0, 10.0}, {2.0, 300.0, 10.0}, {0.0, 50.0, 10.0}});
    g_ImageMethodDiagnostics = 1;
    // The result is kept and the diagnostics are reset before the assertion, because a failing
    // ASSERT leaves the test at once and the global switch would stay on for later tests.
    const bool ok = soil.Setup();
    ResetSolverDiagnostics();
    ASSERT_TRUE(ok);
    EXPECT_EQ(soil.solver.Soil().iSoilModel, 3);
    // K = (300 - 100) / (300 + 100) = 0.5; the third layer plays no part in it.
    EXPECT_DOUBLE_EQ(soil.solver.Soil().dImageK, 0.5) << "the series of the first two layers";
    EXPECT_GT(soil.solver.Soil().nImageTerms, 1);
}

}  // namespace
