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
// interfaces, and a pair whose nearer images are integrated and deeper ones taken as points; the
// values are those of the straightforward std::complex formulation.
const std::vector<SoilCases> kSoils = {
    {"TwoLayers",
     {{2.0, 100.0, 10.0}, {0.0, 30.0, 10.0}},
     {
         {"NearParallel",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {0, 1, -0.5},
          {2, 1, -0.5},
          8.8807235203066188,
          8.2385962080782154,
          8.2385962080782154,
          48.3577059153614},
         {"FarParallel",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {0, 60, -0.5},
          {2, 60, -0.5},
          0.079652901856375413,
          0.079652901856375413,
          0.079652901856375413,
          48.3577059153614},
         {"TouchingCollinear",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {2, 0, -0.5},
          {4, 0, -0.5},
          5.0418452245564112,
          6.3450211590854027,
          6.3450211590854071,
          48.3577059153614},
         {"TouchingPerpendicular",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {2, 0, -0.5},
          {2, 2, -0.5},
          7.0483981090702903,
          8.3472162673351828,
          8.3472162673351828,
          48.3577059153614},
         {"RodThroughInterface",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {1, 1, -0.5},
          {1, 1, -3.5},
          2.7823003350384585,
          3.0035074055254749,
          3.003453208911008,
          48.3577059153614},
         {"NearSkew",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {3, 1, -0.8},
          {4, 3, -1.6},
          2.0357709495010159,
          2.2020242583325604,
          2.2020267147391879,
          48.3577059153614},
         {"FarSkew",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {40, 30, -1},
          {42, 31, -2},
          0.095010685822683932,
          0.095010685822683974,
          0.095010690950900117,
          48.3577059153614},
         {"SomeImagesFar",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {30, 20, -0.5},
          {32, 21, -1.5},
          0.13172743148181951,
          0.13176571572440546,
          0.13176572917204737,
          48.3577059153614},
         {"BelowInterface",
          {0, 0, -4},
          {2, 0, -4},
          {0.5, 1, -0.5},
          {2.5, 1.5, -0.5},
          1.3833055710421829,
          1.3694064297306947,
          1.3694067039320321,
          14.048549230942356},
     }},
    {"ThreeLayers",
     {{1.0, 100.0, 10.0}, {3.0, 10.0, 10.0}, {0.0, 300.0, 10.0}},
     {
         {"NearParallel",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {0, 1, -0.5},
          {2, 1, -0.5},
          5.1224504929040835,
          4.7596779664257651,
          4.7596779664257651,
          43.204331841521125},
         {"FarParallel",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {0, 60, -0.5},
          {2, 60, -0.5},
          0.52066503863708902,
          0.52066503863708902,
          0.52066503863708902,
          43.204331841521125},
         {"TouchingCollinear",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {2, 0, -0.5},
          {4, 0, -0.5},
          3.0740126707797599,
          4.2086924973298467,
          4.2086924973298467,
          43.204331841521125},
         {"TouchingPerpendicular",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {2, 0, -0.5},
          {2, 2, -0.5},
          4.0880281458629524,
          5.4179961219771711,
          5.4179961219771711,
          43.204331841521125},
         {"RodThroughInterfaces",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {1, 1, -0.5},
          {1, 1, -5.5},
          2.0705709936487131,
          2.2533897547638588,
          2.2527711870193752,
          43.204331841521125},
         {"NearSkew",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {3, 1, -0.8},
          {4, 3, -1.6},
          1.8558498341741849,
          1.8779784086114046,
          1.8780359301505234,
          43.204331841521125},
         {"FarSkew",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {40, 30, -1},
          {42, 31, -2},
          0.58057394771730308,
          0.58057394771730286,
          0.58057384726664862,
          43.204331841521125},
         {"SomeImagesFar",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {30, 20, -0.5},
          {32, 21, -1.5},
          0.69982327024508773,
          0.69985972863094936,
          0.69989348197525036,
          43.204331841521125},
         {"MiddleLayer",
          {0, 0, -2},
          {2, 0, -2},
          {0.5, 1, -0.5},
          {2.5, 1.5, -0.5},
          2.2283974610056121,
          2.2074952310259204,
          2.2076717067752165,
          6.3131117140036492},
         {"BottomLayer",
          {0, 0, -6},
          {0, 2, -6},
          {1, 0, -2.5},
          {3, 0, -2.5},
          1.5901679110632412,
          1.5880076828677372,
          1.5879954686619953,
          131.38916256223158},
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
