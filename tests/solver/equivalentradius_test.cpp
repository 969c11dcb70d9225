// The single-element resistance on a private solver, the bisection on the equivalent radius and the
// radius cache.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/solver/m139slvrtestaccess.h"
#include "tests/solver/wireelement.h"

namespace {

using solvertest::RecordedUser;
using solvertest::Rod;
using solvertest::WireElement;
using solvertest::WireSystem;

const std::vector<SoilLayer> kUniform{{0.0, 100.0, 10.0}};

// Regression: the single-element resistance re-segmented the case's own solver, discarding a
// segmentation that a measurement thread may have been using. It now solves on a private solver.
TEST(SingleElementResistance, LeavesTheCaseSolverAsItWas) {
    WireSystem system(kUniform, false);
    system.model.options.iDiscretization = 0;
    system.model.options.dDiscrMaxLength = 0.5;
    WireElement& rod = system.Add("rod", "A", Rod(0, 0, 0.3, 3.0), 0.016);
    system.Add("other", "B", Rod(20, 0, 0.3, 3.0), 0.016);
    ASSERT_EQ(system.solver.GroundSegmentation(1), 1);
    const int segments = system.solver.SegmentCount();
    const CCondSeg* first = &system.solver.ConductorSegments()[0];

    double alone = 0.0;
    ASSERT_EQ(system.solver.ComputeSingleElementResistance(&rod, &alone), 1);
    EXPECT_EQ(system.solver.IsSegmented(), 1);
    EXPECT_EQ(system.solver.SegmentCount(), segments);
    EXPECT_EQ(&system.solver.ConductorSegments()[0], first);
    // The rod alone, as the whole-system resistance of a model that holds only the rod.
    WireSystem single(kUniform);
    single.model.options = system.model.options;
    single.Add("rod", "A", Rod(0, 0, 0.3, 3.0), 0.016);
    EXPECT_NEAR(alone, single.TiedResistance(), 1e-9 * alone);
}

/// An element modelled in equivalent mode by one conductor of the searched radius, in detail by a
/// rod of 8 mm radius: the search must find 8 mm.
struct EquivalentRod {
    WireSystem system{kUniform};
    WireElement* rod;
    EquivalentRod() {
        system.model.options.iDiscretization = 0;
        system.model.options.dDiscrMaxLength = 0.5;
        system.model.options.iEquivalentMode = 1;
        rod = &system.Add("posts", "A", Rod(0, 0, 0.3, 3.0), 0.016);
        rod->equivalent = true;
    }
};

TEST(EquivalentRadius, BisectionFindsTheRadiusOfTheSameResistanceInTwentySevenSolves) {
    RecordedUser user;
    EquivalentRod e;
    double radius = 0.0;
    ASSERT_EQ(e.system.solver.ComputeEquivalentRadius(e.rod, &radius), 1);
    EXPECT_NEAR(radius, 0.008, 0.008 * 1e-4) << "24 halvings of a 99.5 wide logarithm: within 6e-6";
    EXPECT_EQ(e.rod->equivalentRadius, radius);
    EXPECT_EQ(e.rod->segmentations, 27) << "the target, the two bounds, then 24 steps";
    EXPECT_EQ(e.system.model.options.iEquivalentMode, 1) << "the model's options were never switched";
    EXPECT_TRUE(user->Messages().empty());
}

TEST(EquivalentRadius, TargetsOutsideTheBoundsFailWithTheBound) {
    RecordedUser user;
    EquivalentRod e;
    e.rod->diameter = 2.0;  // thicker than e^-0.5 m: the target lies below the smallest resistance
    double radius = 0.0;
    EXPECT_EQ(e.system.solver.ComputeEquivalentRadius(e.rod, &radius), 0);
    EXPECT_NEAR(radius, std::exp(-0.5), 1e-15);
    EXPECT_EQ(e.rod->equivStatus, 4);
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_EQ(user->Messages()[0].text.find(
                  "Equivalent Radius Computation Failed\r\nTarget Resistance Too Low (Min = "),
              0u);

    e.system.model.options.iEquivalentMode = 0;
    EXPECT_EQ(e.system.solver.ComputeEquivalentRadius(e.rod, &radius), 0);
    EXPECT_EQ(user->Messages().back().text, "Solver not in Equivalent Mode");
}

TEST(EquivalentRadius, CacheKeysBinLengthsByHalfNaturalLogarithms) {
    M139Slvr solver;
    // 2·ln(L/p2): 2·ln(10) = 4.605 → 5; 2·ln(e^2.24) = 4.48 → 4 (a bin e^0.5 wide).
    EXPECT_EQ(M139Slvr::EquivalentRadiusKey(1.0, 10.0), 5);
    EXPECT_EQ(M139Slvr::EquivalentRadiusKey(1.0, std::exp(2.24)), 4);
    EXPECT_EQ(M139Slvr::EquivalentRadiusKey(1.0, std::exp(2.25)), 5) << "halves away from zero";
    solver.StoreEquivalentRadius(0.1, 1.0, 3.0, 2.0, 30.0);
    solver.StoreEquivalentRadius(0.2, 1.0, 3.0, 2.0, 30.0);
    EXPECT_EQ(SolverState(solver).vEquivRadiusCache.size(), 2u) << "no duplicate check";
    double radius = 0.0;
    ASSERT_EQ(solver.LookupEquivalentRadius(&radius, 1.0005, 3.05, 2.05, 31.0), 1);
    EXPECT_EQ(radius, 0.1) << "the first stored entry wins";
    EXPECT_EQ(solver.LookupEquivalentRadius(&radius, 1.002, 3.0, 2.0, 30.0), 0) << "p1 beyond 0.001";
    EXPECT_EQ(solver.LookupEquivalentRadius(&radius, 1.0, 3.0, 2.0, 300.0), 0) << "another key";
    solver.ClearEquivalentRadiusCache();
    EXPECT_EQ(solver.LookupEquivalentRadius(&radius, 1.0, 3.0, 2.0, 30.0), 0);
}

// Regression: the cache ignored the soil, so a radius found in one soil was reused in another.
TEST(EquivalentRadius, CachedRadiiHoldOnlyForTheirSoil) {
    WireSystem system(kUniform);
    M139Slvr& solver = system.solver;
    solver.StoreEquivalentRadius(0.1, 1.0, 3.0, 2.0, 30.0);
    double radius = 0.0;
    ASSERT_EQ(solver.LookupEquivalentRadius(&radius, 1.0, 3.0, 2.0, 30.0), 1);
    system.model.layers = {{0.0, 300.0, 10.0}};
    EXPECT_EQ(solver.LookupEquivalentRadius(&radius, 1.0, 3.0, 2.0, 30.0), 0) << "another soil";
    solver.StoreEquivalentRadius(0.3, 1.0, 3.0, 2.0, 30.0);
    EXPECT_EQ(SolverState(solver).vEquivRadiusCache.size(), 1u) << "the other soil's radii are gone";
    ASSERT_EQ(solver.LookupEquivalentRadius(&radius, 1.0, 3.0, 2.0, 30.0), 1);
    EXPECT_EQ(radius, 0.3);
    system.model.layers = kUniform;
    EXPECT_EQ(solver.LookupEquivalentRadius(&radius, 1.0, 3.0, 2.0, 30.0), 0);
}

}  // namespace
