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
          8.8807237887411699,
          8.2385965206605825,
          8.2385965206605825,
          48.357706015201188},
         {"FarParallel",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {0, 60, -0.5},
          {2, 60, -0.5},
          0.079652889130266996,
          0.079652889130266996,
          0.079652889130266996,
          48.357706015201188},
         {"TouchingCollinear",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {2, 0, -0.5},
          {4, 0, -0.5},
          5.0418457303634625,
          6.3450216166381042,
          6.3450216166381086,
          48.357706015201188},
         {"TouchingPerpendicular",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {2, 0, -0.5},
          {2, 2, -0.5},
          7.0483985009061865,
          8.3472166655399711,
          8.3472166655399711,
          48.357706015201188},
         {"RodThroughInterface",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {1, 1, -0.5},
          {1, 1, -3.5},
          2.7822986654944368,
          3.0035050662247431,
          3.0034531795333601,
          48.357706015201188},
         {"NearSkew",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {3, 1, -0.8},
          {4, 3, -1.6},
          2.0357716192306134,
          2.2020248094014292,
          2.2020270705449758,
          48.357706015201188},
         {"FarSkew",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {40, 30, -1},
          {42, 31, -2},
          0.0950106937060642,
          0.095010693706064256,
          0.095010699594217526,
          48.357706015201188},
         {"BelowInterface",
          {0, 0, -4},
          {2, 0, -4},
          {0.5, 1, -0.5},
          {2.5, 1.5, -0.5},
          1.3833055528789544,
          1.3694064116673046,
          1.3694065327874343,
          14.048549228705307},
     }},
    {"ThreeLayers",
     {{1.0, 100.0, 10.0}, {3.0, 10.0, 10.0}, {0.0, 300.0, 10.0}},
     {
         {"NearParallel",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {0, 1, -0.5},
          {2, 1, -0.5},
          5.122396624262084,
          4.7595704127534786,
          4.7595704127534786,
          43.204225532245246},
         {"FarParallel",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {0, 60, -0.5},
          {2, 60, -0.5},
          0.52066520658814086,
          0.52066520658814086,
          0.52066520658814086,
          43.204225532245246},
         {"TouchingCollinear",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {2, 0, -0.5},
          {4, 0, -0.5},
          3.0739601776935954,
          4.2085869251547345,
          4.2085869251547336,
          43.204225532245246},
         {"TouchingPerpendicular",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {2, 0, -0.5},
          {2, 2, -0.5},
          4.0879746344286785,
          5.417889353150664,
          5.417889353150664,
          43.204225532245246},
         {"RodThroughInterfaces",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {1, 1, -0.5},
          {1, 1, -5.5},
          2.0705308100898412,
          2.25301793384584,
          2.252810645889646,
          43.204225532245246},
         {"NearSkew",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {3, 1, -0.8},
          {4, 3, -1.6},
          1.8557539418660232,
          1.8780206173414977,
          1.8779972342736606,
          43.204225532245246},
         {"FarSkew",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {40, 30, -1},
          {42, 31, -2},
          0.58057388690017642,
          0.58057388690017653,
          0.58057382692746451,
          43.204225532245246},
         {"MiddleLayer",
          {0, 0, -2},
          {2, 0, -2},
          {0.5, 1, -0.5},
          {2.5, 1.5, -0.5},
          2.2283838884069147,
          2.2074679693594432,
          2.2074818683073367,
          6.3130723143005314},
         {"BottomLayer",
          {0, 0, -6},
          {0, 2, -6},
          {1, 0, -2.5},
          {3, 0, -2.5},
          1.5901797996343263,
          1.5880313332038083,
          1.5880348445629913,
          131.38917628037967},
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
