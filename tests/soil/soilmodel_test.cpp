// The forward model: golden-ratio probe segmentation, the objective, equal measurements, and the
// segment model of the probes against closed forms in uniform soil.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/soil/soiltestsupport.h"

namespace {

using soiltest::kPi;
using soiltest::RecordedUser;

/// A soil object cutting three segments per probe, over a soil with interfaces at `depths`.
struct Segmentation {
    CSoil soil{nullptr, nullptr, nullptr};
    std::vector<ProbeSegment> pieces;

    explicit Segmentation(const std::vector<double>& depths) {
        soil.nSegmentsPerProbe = 3;
        soil.nSoilLayers = static_cast<int>(depths.size()) + 1;
        double above = 0.0;
        for (std::size_t i = 0; i < depths.size(); ++i) {
            soil.dSoilState[soil.nSoilLayers + static_cast<int>(i)] = depths[i] - above;
            above = depths[i];
        }
    }
    std::vector<double> Lengths() const {
        std::vector<double> lengths;
        for (const ProbeSegment& p : pieces)
            lengths.push_back(p.dLength);
        return lengths;
    }
};

TEST(ProbeSegmentation, GoldenRatioCutOfOneMetre) {
    Segmentation cut({5.0});  // the interface lies below the tip
    ASSERT_TRUE(cut.soil.Soil_SetupProbeSegmentation(1.0, cut.pieces));
    const double expected[3][2] = {{0.5, -0.25}, {0.309, -0.6545}, {0.191, -0.9045}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(cut.pieces[k].dLength, expected[k][0], 1e-3) << "segment " << k;
        EXPECT_NEAR(cut.pieces[k].dCentreZ, expected[k][1], 1e-3) << "segment " << k;
    }
    EXPECT_NEAR(cut.pieces[2].dEndDepth, 1.0, 1e-12) << "the pieces add up to the probe";
}

TEST(ProbeSegmentation, EndsMoveOntoTheInterfacesAboveTheTip) {
    Segmentation one({0.6});
    ASSERT_TRUE(one.soil.Soil_SetupProbeSegmentation(1.0, one.pieces));
    const std::vector<double> lengths = one.Lengths();
    EXPECT_NEAR(lengths[0], 0.6, 1e-12);
    EXPECT_NEAR(lengths[1], 0.209, 1e-3);
    EXPECT_NEAR(lengths[2], 0.191, 1e-3);

    // The tip itself may move: the modelled probe then ends at the deeper interface.
    Segmentation two({0.85, 0.95});
    ASSERT_TRUE(two.soil.Soil_SetupProbeSegmentation(1.0, two.pieces));
    EXPECT_NEAR(two.pieces[1].dEndDepth, 0.85, 1e-12);
    EXPECT_NEAR(two.pieces[2].dEndDepth, 0.95, 1e-12);
}

TEST(ProbeSegmentation, MoreInterfacesThanEndsAreRefused) {
    RecordedUser user;
    Segmentation cut({0.2, 0.4, 0.6});
    cut.soil.nSegmentsPerProbe = 2;
    EXPECT_FALSE(cut.soil.Soil_SetupProbeSegmentation(1.0, cut.pieces));
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_EQ(user->Messages()[0].text,
              "Internal Error in Soil_SetupProbeSegmentation - Too Few Probe Segments");
}

/// A Wenner soil object set up for evaluation at a uniform soil of 100 ohm-m (two equal layers).
struct UniformWenner {
    CSoil soil{nullptr, nullptr, nullptr};

    UniformWenner(const std::vector<double>& spacings, double length, int kernelMode) {
        soiltest::SetWennerData(soil, spacings, std::vector<double>(spacings.size(), 1.0), length);
        soil.iSoilKernelMode = kernelMode;
        soil.nSoilLayers = 2;
        soil.nSoilState = 3;
        soil.nSegmentsPerProbe = 5;
        soil.nSoilGroups = 4;
        soil.dSoilState[0] = soil.dSoilState[1] = 100.0;
        soil.dSoilState[2] = 50.0;
        soil.dMaxProbeLength = length;
        soil.AllocateGroupArrays();
        soil.Wenner_GroupEqualMeasurements();
        soil.Wenner_CreateSegments();
        soil.Wenner_BuildPairClasses();
    }
};

TEST(SoilModel, PointKernelOfUniformSoilIsTheTextbookResistance) {
    RecordedUser user;
    UniformWenner w({1.0, 4.0, 25.0}, 0.1, 0);
    ASSERT_TRUE(w.soil.ComputeSoilModel());
    for (const CSoilMeasurement& m : w.soil.vSoilMeas)
        EXPECT_NEAR(m.dSoilModelOhms, 100.0 / (2 * kPi * m.dSpacing), 1e-9 * m.dSoilModelOhms);
}

// Probes modelled as rods of five segments in a uniform soil: short rods behave as points, and
// longer ones follow the empirical probe-length correction of the Wenner factor (a fit of rod
// arrangements, good to a few per cent).
TEST(SoilModel, SegmentModelMatchesPointsAndTheProbeLengthCorrection) {
    RecordedUser user;
    struct Case {
        double a, length, tolerance;
    };
    for (const Case& c : {Case{2.0, 0.02, 1e-3}, Case{1.0, 0.25, 0.03}, Case{1.0, 0.5, 0.03}}) {
        UniformWenner w({c.a}, c.length, 1);
        ASSERT_TRUE(w.soil.ComputeSoilModel());
        const double reference = 100.0 / w.soil.vSoilMeas[0].Wenner_GeometricFactor(1);
        EXPECT_NEAR(w.soil.vSoilMeas[0].dSoilModelOhms, reference, c.tolerance * reference)
            << "a " << c.a << ", L " << c.length;
        EXPECT_EQ(w.soil.nInvalidVdf, 0);
    }
}

// A three-layer soil whose measurements all take the point kernels needs no complex images: the
// kernels come from the soil's Hankel transform either way, and the images that a fit's trial soils
// used to build took nine tenths of every evaluation. Set up for the kernels alone, the soil holds
// no images (so nothing can use those of an earlier soil) and gives the same kernels.
TEST(SoilModel, KernelsAloneNeedNoComplexImages) {
    const std::vector<SoilLayer> layers{{1.5, 100.0, 10.0}, {4.0, 30.0, 10.0}, {0.0, 150.0, 10.0}};
    SoilTrialModel model;
    model.vLayers = layers;
    M139Slvr full, kernels;
    full.AttachModel(nullptr, &model);
    kernels.AttachModel(nullptr, &model);
    ASSERT_TRUE(full.SetupSoilModel(-1.0, 0, 0));
    ASSERT_TRUE(kernels.SetupSoilModel(-1.0, 0, 0));  // images first, then none
    ASSERT_TRUE(kernels.SetupSoilModel(-1.0, 0, 0, 1));
    EXPECT_NE(full.Soil().ImageRecord(0, 0), nullptr);
    EXPECT_EQ(kernels.Soil().ImageRecord(0, 0), nullptr);
    for (double a : {0.5, 3.0, 40.0}) {
        EXPECT_EQ(kernels.Soil().WennerSoilKernel(a), full.Soil().WennerSoilKernel(a)) << a;
        EXPECT_EQ(kernels.Soil().SchlumbergerSoilKernel(a, 5.0 * a),
                  full.Soil().SchlumbergerSoilKernel(a, 5.0 * a))
            << a;
        EXPECT_EQ(kernels.Soil().FourProbeSoilKernel(a, 2 * a, 3 * a, 4 * a),
                  full.Soil().FourProbeSoilKernel(a, 2 * a, 3 * a, 4 * a))
            << a;
    }

    // A fit of 1 cm probes evaluates its trial soils so.
    RecordedUser user;
    CSoil soil(nullptr, nullptr, nullptr);
    soiltest::SetWennerData(soil, soiltest::kTraverse, std::vector<double>(soiltest::kTraverse.size(), 1.0),
                            0.01);
    soil.nSoilLayers = 3;
    soil.nSoilState = 5;
    soil.LayersToState(layers);
    soil.Wenner_GroupEqualMeasurements();
    ASSERT_TRUE(soil.ComputeSoilModel());
    EXPECT_EQ(soil.pM139Slvr->Soil().ImageRecord(0, 0), nullptr);
    EXPECT_DOUBLE_EQ(soil.vSoilMeas[4].dSoilModelOhms, full.Soil().WennerSoilKernel(soiltest::kTraverse[4]));
}

TEST(SoilModel, EqualMeasurementsShareTheFirstOnesModel) {
    RecordedUser user;
    UniformWenner w({1.0, 1.05, 3.0}, 0.3, 1);  // 1.0 and 1.05 m are one geometry (within 0.1 m)
    w.soil.vSoilMeas[1].iExcluded = 1;
    w.soil.Wenner_GroupEqualMeasurements();
    EXPECT_EQ(w.soil.vSoilMeas[1].iEqualMeas, 0);
    EXPECT_EQ(w.soil.vSoilMeas[2].iEqualMeas, 2);
    ASSERT_TRUE(w.soil.ComputeSoilModel());
    EXPECT_EQ(w.soil.vSoilMeas[1].dSoilModelOhms, w.soil.vSoilMeas[0].dSoilModelOhms);
    EXPECT_EQ(w.soil.vSoilMeas[1].dSoilModelLog, w.soil.vSoilMeas[0].dSoilModelLog);
}

TEST(SoilModel, ObjectiveSumsTheIncludedMeasurementsOnly) {
    CSoil soil(nullptr, nullptr, nullptr);
    soil.vSoilMeas.resize(3);
    const double measured[3] = {1.0, 2.0, 3.0}, model[3] = {1.5, 2.0, 1.0};
    for (int i = 0; i < 3; ++i) {
        soil.vSoilMeas[i].dSoilMeasLog = measured[i];
        soil.vSoilMeas[i].dSoilModelLog = model[i];
    }
    EXPECT_DOUBLE_EQ(soil.ObjectiveFunction(), 0.25 + 0.0 + 4.0);
    soil.vSoilMeas[2].iExcluded = 1;
    EXPECT_DOUBLE_EQ(soil.ObjectiveFunction(), 0.25);
    for (CSoilMeasurement& m : soil.vSoilMeas)
        m.iExcluded = 1;
    EXPECT_EQ(soil.ObjectiveFunction(), 0.0);
}

}  // namespace
