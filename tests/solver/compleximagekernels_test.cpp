#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/solver/solvertestsupport.h"

namespace {

using solvertest::SoilFixture;

/// GROUND_RESISTANCE_EQUATIONS value that asks for complex images with fewer than three layers.
constexpr int kComplexImages = 3;
/// The kernels' arithmetic is written for speed; their values may move by rounding only.
constexpr double kRelative = 1e-12;

struct PairCase {
    const char* name;
    Point3D a1, a2;  // the source segment
    Point3D b1, b2;  // the other segment
    /// PointVdf of a at b's centre, MutualVdf a→b and b→a, SelfVdf of a, as the library's complex
    /// division, square root and logarithm give them.
    double point, ab, ba, self;
};

struct SoilCases {
    const char* name;
    std::vector<SoilLayer> layers;  // {thickness, resistivity}
    std::vector<PairCase> cases;
};

// Near, far, touching, parallel, perpendicular and skew pairs, within one layer and across
// interfaces; the values are those of the straightforward std::complex formulation.
const std::vector<SoilCases> kSoils = {
    {"TwoLayers",
     {{2.0, 100.0, 10.0}, {0.0, 30.0, 10.0}},
     {
         {"NearParallel",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {0, 1, -0.5},
          {2, 1, -0.5},
          8.8807236094421409,
          8.2385963450027671,
          8.2385963450027671,
          48.357705829369849},
         {"FarParallel",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {0, 60, -0.5},
          {2, 60, -0.5},
          0.079652890839456605,
          0.079652890839456605,
          0.079652890839456605,
          48.357705829369849},
         {"TouchingCollinear",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {2, 0, -0.5},
          {4, 0, -0.5},
          5.0418455839369019,
          6.3450214732337065,
          6.3450214732337109,
          48.357705829369849},
         {"TouchingPerpendicular",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {2, 0, -0.5},
          {2, 2, -0.5},
          7.0483983325622548,
          8.3472165010166517,
          8.3472165010166517,
          48.357705829369849},
         {"RodThroughInterface",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {1, 1, -0.5},
          {1, 1, -3.5},
          2.7823004448347914,
          3.0035074098390391,
          3.0034531748212219,
          48.357705829369849},
         {"NearSkew",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {3, 1, -0.8},
          {4, 3, -1.6},
          2.0357715416785607,
          2.2020247324967128,
          2.2020270047385884,
          48.357705829369849},
         {"FarSkew",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {40, 30, -1},
          {42, 31, -2},
          0.095010695102723558,
          0.095010695102723669,
          0.095010700851290736,
          48.357705829369849},
         {"BelowInterface",
          {0, 0, -4},
          {2, 0, -4},
          {0.5, 1, -0.5},
          {2.5, 1.5, -0.5},
          1.3833055510341437,
          1.3694064098436793,
          1.3694068059056421,
          14.048549621414141},
     }},
    {"ThreeLayers",
     {{1.0, 100.0, 10.0}, {3.0, 10.0, 10.0}, {0.0, 300.0, 10.0}},
     {
         {"NearParallel",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {0, 1, -0.5},
          {2, 1, -0.5},
          5.1223963483931243,
          4.7595701820121468,
          4.7595701820121468,
          43.204225075198515},
         {"FarParallel",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {0, 60, -0.5},
          {2, 60, -0.5},
          0.52066519347234219,
          0.52066519347234219,
          0.52066519347234219,
          43.204225075198515},
         {"TouchingCollinear",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {2, 0, -0.5},
          {4, 0, -0.5},
          3.073959467743546,
          4.2085862976286137,
          4.2085862976286137,
          43.204225075198515},
         {"TouchingPerpendicular",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {2, 0, -0.5},
          {2, 2, -0.5},
          4.0879742039096918,
          5.4178889035563653,
          5.4178889035563653,
          43.204225075198515},
         {"RodThroughInterfaces",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {1, 1, -0.5},
          {1, 1, -5.5},
          2.0705320639861466,
          2.2530220622131556,
          2.2527856263596626,
          43.204225075198515},
         {"NearSkew",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {3, 1, -0.8},
          {4, 3, -1.6},
          1.8557557764963482,
          1.8780210108885966,
          1.8780533349784325,
          43.204225075198515},
         {"FarSkew",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {40, 30, -1},
          {42, 31, -2},
          0.58057393878894836,
          0.58057393878894781,
          0.58057387169642982,
          43.204225075198515},
         {"MiddleLayer",
          {0, 0, -2},
          {2, 0, -2},
          {0.5, 1, -0.5},
          {2.5, 1.5, -0.5},
          2.228395443251856,
          2.2074907411719495,
          2.2074850831894706,
          6.31315387977779},
         {"BottomLayer",
          {0, 0, -6},
          {0, 2, -6},
          {1, 0, -2.5},
          {3, 0, -2.5},
          1.5901828826927455,
          1.5880376174072504,
          1.5872528292673969,
          131.38917602482294},
     }},
};

double Relative(double value, double reference) {
    return std::fabs(value - reference) / std::max(std::fabs(reference), 1e-300);
}

TEST(ComplexImageKernels, MatchTheStraightforwardFormulation) {
    for (const SoilCases& soilCases : kSoils) {
        SoilFixture soil(soilCases.layers, kComplexImages);
        ASSERT_TRUE(soil.Setup()) << soilCases.name;
        for (const PairCase& c : soilCases.cases) {
            SCOPED_TRACE(std::string(soilCases.name) + "/" + c.name);
            const auto a = soil.Segment(c.a1, c.a2);
            const auto b = soil.Segment(c.b1, c.b2);
            const double point = a->PointVdf(b->ptCentre);
            const double ab = a->MutualVdf(*b);
            const double ba = b->MutualVdf(*a);
            const double self = a->SelfVdf();
            EXPECT_LT(Relative(point, c.point), kRelative) << point;
            EXPECT_LT(Relative(ab, c.ab), kRelative) << ab;
            EXPECT_LT(Relative(ba, c.ba), kRelative) << ba;
            EXPECT_LT(Relative(self, c.self), kRelative) << self;
        }
    }
}

}  // namespace
