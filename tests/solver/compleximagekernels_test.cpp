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
          8.8807230150212355,
          8.2385958465068772,
          8.2385958465068772,
          48.357704888557983},
         {"FarParallel",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {0, 60, -0.5},
          {2, 60, -0.5},
          0.079652894538210284,
          0.079652894538210284,
          0.079652894538210284,
          48.357704888557983},
         {"TouchingCollinear",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {2, 0, -0.5},
          {4, 0, -0.5},
          5.0418455379786149,
          6.3450213387825274,
          6.3450213387825336,
          48.357704888557983},
         {"TouchingPerpendicular",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {2, 0, -0.5},
          {2, 2, -0.5},
          7.0483980082301452,
          8.3472161990035687,
          8.3472161990035687,
          48.357704888557983},
         {"RodThroughInterface",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {1, 1, -0.5},
          {1, 1, -3.5},
          2.7823003311540777,
          3.0035073992664776,
          3.0034532081664391,
          48.357704888557983},
         {"NearSkew",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {3, 1, -0.8},
          {4, 3, -1.6},
          2.0357720401655088,
          2.2020249830765666,
          2.2020269373096872,
          48.357704888557983},
         {"FarSkew",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {40, 30, -1},
          {42, 31, -2},
          0.095010718163016664,
          0.095010718163016761,
          0.095010723253965354,
          48.357704888557983},
         {"BelowInterface",
          {0, 0, -4},
          {2, 0, -4},
          {0.5, 1, -0.5},
          {2.5, 1.5, -0.5},
          1.383305570515128,
          1.3694064292045554,
          1.3694067037813487,
          14.048549230935839},
     }},
    {"ThreeLayers",
     {{1.0, 100.0, 10.0}, {3.0, 10.0, 10.0}, {0.0, 300.0, 10.0}},
     {
         {"NearParallel",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {0, 1, -0.5},
          {2, 1, -0.5},
          5.122400315385625,
          4.7595776046906337,
          4.7595776046906337,
          43.204231455355917},
         {"FarParallel",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {0, 60, -0.5},
          {2, 60, -0.5},
          0.52066521908747099,
          0.52066521908747099,
          0.52066521908747099,
          43.204231455355917},
         {"TouchingCollinear",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {2, 0, -0.5},
          {4, 0, -0.5},
          3.0739630704287784,
          4.2085931844224724,
          4.2085931844224733,
          43.204231455355917},
         {"TouchingPerpendicular",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {2, 0, -0.5},
          {2, 2, -0.5},
          4.0879781330093241,
          5.4178960458970948,
          5.4178960458970948,
          43.204231455355917},
         {"RodThroughInterfaces",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {1, 1, -0.5},
          {1, 1, -5.5},
          2.0705356629464542,
          2.2530665509431511,
          2.2528067245497199,
          43.204231455355917},
         {"NearSkew",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {3, 1, -0.8},
          {4, 3, -1.6},
          1.8557338537023169,
          1.8780233417879961,
          1.8780454309886807,
          43.204231455355917},
         {"FarSkew",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {40, 30, -1},
          {42, 31, -2},
          0.58057395894210606,
          0.58057395894210584,
          0.58057385970826725,
          43.204231455355917},
         {"MiddleLayer",
          {0, 0, -2},
          {2, 0, -2},
          {0.5, 1, -0.5},
          {2.5, 1.5, -0.5},
          2.2283954809129538,
          2.2074911490765619,
          2.2074465302470623,
          6.3130854749822563},
         {"BottomLayer",
          {0, 0, -6},
          {0, 2, -6},
          {1, 0, -2.5},
          {3, 0, -2.5},
          1.5901783846254207,
          1.5880285086516193,
          1.5879750421952072,
          131.38915897308701},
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
