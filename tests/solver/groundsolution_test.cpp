// A solution taken out of the solver: scaled to a fault current in one step, checked against the
// closed form of a rod in uniform soil, and unchanged by what the solver does afterwards.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "solver/groundsolve.h"
#include "tests/solver/solvedrod.h"

namespace {

using Complex = std::complex<double>;
using solvertest::RecordedUser;
using solvertest::WireSystem;

// The test rod (3 m, 16 mm) in uniform 100 ohm-m soil.
constexpr double kRho = 100.0, kLength = 3.0, kDiameter = 0.016, kFault = 100.0;

struct RodSystem {
    WireSystem system{{{0.0, kRho, 10.0}}};
    RodSystem() { solvertest::AddTestRod(system); }
};

TEST(GroundSolution, FaultCurrentTiesTheGroupsAtTheRiseOfTheRodResistance) {
    RodSystem rod;
    GroundSolveRequest request;
    request.faultCurrent = kFault;
    request.modelRevision = 7;
    std::string failure;
    const auto solution = SolveGroundSystem(rod.system.solver, request, failure);
    ASSERT_NE(solution, nullptr) << failure;
    // The driven rod's resistance rho / (2 pi L) (ln(4 L / a) - 1), a the radius.
    const double closedForm =
        kRho / (2 * std::numbers::pi * kLength) * (std::log(8 * kLength / kDiameter) - 1);
    EXPECT_NEAR(solution->resistance, closedForm, 0.05 * closedForm);
    ASSERT_EQ(solution->groupVoltages.size(), 1u);
    EXPECT_NEAR(std::abs(solution->groupVoltages[0] - Complex(solution->resistance * kFault)), 0.0, 1e-9);
    EXPECT_NEAR(std::abs(solution->groupCurrents[0]), kFault, 1e-6 * kFault);
    // Far away the rod is a point source of the fault current at the surface.
    const double r = 200.0;
    EXPECT_NEAR(std::abs(solution->EarthVoltage(Point3D(r, 0, 0))),
                kFault * kRho / (2 * std::numbers::pi * r),
                0.01 * kFault * kRho / (2 * std::numbers::pi * r));
    Complex conductor;
    ASSERT_TRUE(solution->NearestConductorVoltage(0.5, 0.5, conductor, &failure)) << failure;
    EXPECT_EQ(conductor, solution->groupVoltages[0]);
    EXPECT_EQ(solution->ReferenceVoltage(0), solution->groupVoltages[0]);
    EXPECT_EQ(solution->ReferenceVoltage(1), Complex());
    EXPECT_FALSE(solution->IsStale(7));
    EXPECT_TRUE(solution->IsStale(8));
}

TEST(GroundSolution, StaysAsItWasWhileTheSolverSolvesAgainInAnotherSoil) {
    RodSystem rod;
    GroundSolveRequest request;
    request.gpr = 1000.0;
    std::string failure;
    const auto first = SolveGroundSystem(rod.system.solver, request, failure);
    ASSERT_NE(first, nullptr) << failure;
    const Point3D at(4.0, 1.0, 0.0);
    const Complex before = first->EarthVoltage(at);
    EXPECT_NEAR(std::abs(first->groupVoltages[0]), 1000.0, 1e-9);
    // The solver's segments and soil are rebuilt: the solution keeps its own.
    rod.system.model.layers = {{2.0, 10.0, 10.0}, {0.0, 1000.0, 10.0}};
    const auto second = SolveGroundSystem(rod.system.solver, request, failure);
    ASSERT_NE(second, nullptr) << failure;
    EXPECT_EQ(first->EarthVoltage(at), before);
    EXPECT_NE(second->EarthVoltage(at), before);
    EXPECT_EQ(first->soil.nSoilLayers, 1);
    EXPECT_NE(first->resistance, second->resistance);
}

TEST(GroundSolution, NothingToSolveGivesNoSolution) {
    RecordedUser user;
    WireSystem empty{{{0.0, kRho, 10.0}}};
    std::string failure;
    EXPECT_EQ(SolveGroundSystem(empty.solver, {}, failure), nullptr);
    EXPECT_EQ(GroundSolution::Take(empty.solver, 0), nullptr);
}

}  // namespace
