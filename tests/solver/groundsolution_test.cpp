// A solution made by the one solve: tied at a fault current in one step, checked against the closed
// form of a rod in uniform soil, unchanged by later solves, and scaled to another fault current
// without a solve.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "common/appglobals.h"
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
    const auto solution = SolveGroundSystem(rod.system.model, request, g_bStopRequested, failure);
    ASSERT_NE(solution, nullptr) << failure;
    EXPECT_EQ(rod.system.solver.IsSegmented(), 0) << "the solve has a solver of its own";
    EXPECT_NEAR(solution->gpr, solution->resistance * kFault, 1e-9 * solution->gpr);
    EXPECT_EQ(solution->faultCurrent, kFault);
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

TEST(GroundSolution, StaysAsItWasWhileTheModelIsSolvedAgainInAnotherSoil) {
    RodSystem rod;
    GroundSolveRequest request;
    request.gpr = 1000.0;
    std::string failure;
    const auto first = SolveGroundSystem(rod.system.model, request, g_bStopRequested, failure);
    ASSERT_NE(first, nullptr) << failure;
    const Point3D at(4.0, 1.0, 0.0);
    const Complex before = first->EarthVoltage(at);
    EXPECT_NEAR(std::abs(first->groupVoltages[0]), 1000.0, 1e-9);
    // The segments and soil are made anew: the first solution keeps its own.
    rod.system.model.layers = {{2.0, 10.0, 10.0}, {0.0, 1000.0, 10.0}};
    const auto second = SolveGroundSystem(rod.system.model, request, g_bStopRequested, failure);
    ASSERT_NE(second, nullptr) << failure;
    EXPECT_EQ(first->EarthVoltage(at), before);
    EXPECT_NE(second->EarthVoltage(at), before);
    EXPECT_EQ(first->soil.nSoilLayers, 1);
    EXPECT_NE(first->resistance, second->resistance);
    EXPECT_NE(first->revision, second->revision);
}

TEST(GroundSolution, AnotherFaultCurrentScalesEveryVoltageAndCurrentWithoutASolve) {
    RodSystem rod;
    GroundSolveRequest request;
    request.faultCurrent = kFault;
    std::string failure;
    const auto solution = SolveGroundSystem(rod.system.model, request, g_bStopRequested, failure);
    ASSERT_NE(solution, nullptr) << failure;
    // A solve at three times the current is the reference the scaled copy must meet.
    request.faultCurrent = 3 * kFault;
    const auto solved = SolveGroundSystem(rod.system.model, request, g_bStopRequested, failure);
    const auto scaled = solution->ScaledToFaultCurrent(3 * kFault);
    ASSERT_TRUE(solved && scaled);
    EXPECT_NE(scaled->revision, solution->revision) << "a map of the old current is out of date";
    EXPECT_EQ(scaled->resistance, solution->resistance);
    EXPECT_EQ(scaled->faultCurrent, 3 * kFault);
    EXPECT_NEAR(scaled->gpr, solved->gpr, 1e-9 * solved->gpr);
    for (const Point3D& at : {Point3D(0.5, 0, 0), Point3D(4, 1, 0), Point3D(30, -20, -1)})
        EXPECT_NEAR(std::abs(scaled->EarthVoltage(at) - solved->EarthVoltage(at)), 0.0,
                    1e-9 * std::abs(solved->EarthVoltage(at)))
            << at.x << " " << at.y;
    EXPECT_NEAR(std::abs(scaled->groupCurrents[0]), 3 * kFault, 1e-6 * kFault);
    EXPECT_NEAR(std::abs(solution->groupCurrents[0]), kFault, 1e-6 * kFault) << "the first stays as it was";

    // Only a solution tied at a rise scales, and only to a rise.
    request.faultCurrent = 0.0;
    request.gpr = 0.0;
    const auto untied = SolveGroundSystem(rod.system.model, request, g_bStopRequested, failure);
    ASSERT_NE(untied, nullptr) << failure;
    EXPECT_EQ(untied->ScaledToGpr(100.0), nullptr);
    EXPECT_EQ(solution->ScaledToFaultCurrent(0.0), nullptr);
    EXPECT_EQ(solution->ScaledToGpr(-1.0), nullptr);
}

TEST(GroundSolution, NothingToSolveGivesNoSolution) {
    RecordedUser user;
    WireSystem empty{{{0.0, kRho, 10.0}}};
    std::string failure;
    EXPECT_EQ(SolveGroundSystem(empty.model, {}, g_bStopRequested, failure), nullptr);
    EXPECT_EQ(GroundSolution::Take(empty.solver, 0), nullptr);
}

}  // namespace
