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
          8.880633239309395,
          8.2385066492361414,
          8.2385066492361414,
          48.357613129251099},
         {"FarParallel",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {0, 60, -0.5},
          {2, 60, -0.5},
          0.079566656614124584,
          0.079566656614124584,
          0.079566656614124584,
          48.357613129251099},
         {"TouchingCollinear",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {2, 0, -0.5},
          {4, 0, -0.5},
          5.0417592192352423,
          6.3449345485141881,
          6.3449345485141899,
          48.357613129251099},
         {"TouchingPerpendicular",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {2, 0, -0.5},
          {2, 2, -0.5},
          7.0483098707184455,
          8.347128237961682,
          8.347128237961682,
          48.357613129251099},
         {"RodThroughInterface",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {1, 1, -0.5},
          {1, 1, -3.5},
          2.7822915506279609,
          3.0034957002573432,
          3.0034769572994859,
          48.357613129251099},
         {"NearSkew",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {3, 1, -0.8},
          {4, 3, -1.6},
          2.0356895679855551,
          2.2019411491045719,
          2.2019407316342354,
          48.357613129251099},
         {"FarSkew",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {40, 30, -1},
          {42, 31, -2},
          0.094924391208631193,
          0.09492439120863129,
          0.094924594578199781,
          48.357613129251099},
         {"SomeImagesFar",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {30, 20, -0.5},
          {32, 21, -1.5},
          0.13164114713277242,
          0.13167943025350212,
          0.13167952044933964,
          48.357613129251099},
         {"BelowInterface",
          {0, 0, -4},
          {2, 0, -4},
          {0.5, 1, -0.5},
          {2.5, 1.5, -0.5},
          1.3833293812746625,
          1.369430240509431,
          1.3694028627325519,
          14.048550388785801},
     }},
    {"ThreeLayers",
     {{1.0, 100.0, 10.0}, {3.0, 10.0, 10.0}, {0.0, 300.0, 10.0}},
     {
         {"NearParallel",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {0, 1, -0.5},
          {2, 1, -0.5},
          5.1281274637244358,
          4.76532204408044,
          4.76532204408044,
          43.209761701405263},
         {"FarParallel",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {0, 60, -0.5},
          {2, 60, -0.5},
          0.52600793522548672,
          0.52600793522548672,
          0.52600793522548672,
          43.209761701405263},
         {"TouchingCollinear",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {2, 0, -0.5},
          {4, 0, -0.5},
          3.0796631965936996,
          4.2142610551913764,
          4.2142610551913755,
          43.209761701405263},
         {"TouchingPerpendicular",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {2, 0, -0.5},
          {2, 2, -0.5},
          4.093724712742226,
          5.4236103701265872,
          5.4236103701265872,
          43.209761701405263},
         {"RodThroughInterfaces",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {1, 1, -0.5},
          {1, 1, -5.5},
          2.0744015021891373,
          2.256847823765078,
          2.2580973222614609,
          43.209761701405263},
         {"NearSkew",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {3, 1, -0.8},
          {4, 3, -1.6},
          1.8596821998782782,
          1.8819449107944632,
          1.8833367235134453,
          43.209761701405263},
         {"FarSkew",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {40, 30, -1},
          {42, 31, -2},
          0.58442948083998414,
          0.58442948083998425,
          0.58585792649248647,
          43.209761701405263},
         {"SomeImagesFar",
          {0, 0, -0.5},
          {2, 0, -0.5},
          {30, 20, -0.5},
          {32, 21, -1.5},
          0.703870484601131,
          0.70392255383274893,
          0.70527820966599442,
          43.209761701405263},
         {"MiddleLayer",
          {0, 0, -2},
          {2, 0, -2},
          {0.5, 1, -0.5},
          {2.5, 1.5, -0.5},
          2.2336980994128379,
          2.2127958214278869,
          2.2114115876453297,
          6.3182203252497464},
         {"BottomLayer",
          {0, 0, -6},
          {0, 2, -6},
          {1, 0, -2.5},
          {3, 0, -2.5},
          1.5950785546400492,
          1.5929358243195237,
          1.593198711077638,
          131.39425659303942},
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
