// Earth, touch and step voltages: the step forms on potentials given in closed form, and the
// voltages of a solved system's solution.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>

#include "solver/groundsolution.h"
#include "solver/stepvoltages.h"
#include "tests/solver/m139slvrtestaccess.h"
#include "tests/solver/wireelement.h"

namespace {

using Complex = std::complex<double>;
using solvertest::Grid;
using solvertest::RecordedUser;
using solvertest::Rod;
using solvertest::WireSystem;

constexpr double kStep = 1.0;

TEST(StepVoltages, LinearFieldGivesTheFieldTimesTheStep) {
    // E = k·x: the axis pair gives (kD)², the diagonal pair 2·(2·0.3535533906·kD)² =
    // 1.000000000038·(kD)², which is taken.
    const double k = 37.5;
    const EarthPotential linear = [k](const Point3D& p) { return Complex(k * p.x); };
    const Point3D p(2.0, -1.0, 0.0);
    EXPECT_NEAR(StepVoltageGradient(linear, p, kStep).real(), k * kStep, 1e-9 * k * kStep);
    EXPECT_EQ(StepVoltageGradient(linear, p, kStep).imag(), 0.0);
    EXPECT_NEAR(StepVoltageGradient4(linear, p, kStep).real(), k * kStep, 1e-9 * k * kStep);
    // The search halves its angle step from 45° five times: it ends pi/64 off the field's direction.
    EXPECT_NEAR(std::abs(MaxStepVoltageSearch(linear, p, kStep)), k * kStep * std::cos(std::numbers::pi / 64),
                1e-9 * k * kStep);
    EXPECT_NEAR(PathStepVoltage(linear, p, kStep), k * kStep, 1e-12 * k * kStep);
}

// Regression: the step voltage summed complex squares of phasor differences, so that differences in
// quadrature (a field turning with the phase) cancelled to zero. Magnitudes must add.
TEST(StepVoltages, DifferencesInQuadratureAddUp) {
    const double k = 10.0;
    const EarthPotential turning = [k](const Point3D& p) { return Complex(k * p.x, k * p.y); };
    const Point3D p(0.0, 0.0, 0.0);
    EXPECT_NEAR(StepVoltageGradient(turning, p, kStep).real(), std::sqrt(2.0) * k * kStep, 1e-6);
    EXPECT_NEAR(StepVoltageGradient4(turning, p, kStep).real(), std::sqrt(2.0) * k * kStep, 1e-6);
    const std::vector<Point3D> square{{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}};
    EXPECT_NEAR(StepVoltageInPolygon(turning, p, kStep, square).real(), std::sqrt(2.0) * k * kStep, 1e-6);
}

TEST(StepVoltages, PointsOutsideTheFrameAreMirroredThroughTheCentre) {
    // A quadratic potential, where mirroring changes the answer: E = x² + 3y.
    const EarthPotential e = [](const Point3D& p) { return Complex(p.x * p.x + 3.0 * p.y); };
    const std::vector<Point3D> everywhere{{-9, -9, 0}, {9, -9, 0}, {9, 9, 0}, {-9, 9, 0}};
    const Point3D p(1.0, 0.0, 0.0);
    EXPECT_NEAR(StepVoltageInPolygon(e, p, kStep, everywhere).real(), StepVoltageGradient(e, p, kStep).real(),
                1e-9)
        << "with every neighbour inside, the gradient form on the D/2 circle";
    // The frame ends just east of the point: the east value becomes 2·E(p) − E(west).
    const std::vector<Point3D> west{{-9, -9, 0}, {1.2, -9, 0}, {1.2, 9, 0}, {-9, 9, 0}};
    const Complex centre = e(p), westValue = e(Point3D(0.5, 0, 0));
    const Complex east = 2.0 * centre - westValue;
    const double axes =
        std::norm(east - westValue) + std::norm(e(Point3D(1, 0.5, 0)) - e(Point3D(1, -0.5, 0)));
    const double h = 0.5 * std::sqrt(0.5);
    const Complex ne = 2.0 * centre - e(Point3D(1 - h, -h, 0)), se = 2.0 * centre - e(Point3D(1 - h, h, 0));
    const double diagonals =
        std::norm(ne - e(Point3D(1 - h, -h, 0))) + std::norm(e(Point3D(1 - h, h, 0)) - se);
    EXPECT_NEAR(StepVoltageInPolygon(e, p, kStep, west).real(), std::sqrt(std::max(axes, diagonals)), 1e-9);
}

TEST(StepVoltages, EvenSearchTestsItsDirectionsOnly) {
    // The potential falls fastest towards 45°, which four directions (0, 90, 180, 270°) miss.
    const EarthPotential e = [](const Point3D& p) { return Complex(-(p.x + p.y)); };
    const Point3D p(0, 0, 0);
    EXPECT_NEAR(std::abs(MaxStepVoltage(e, p, kStep, 4)), 1.0, 1e-12);
    EXPECT_NEAR(std::abs(MaxStepVoltage(e, p, kStep, 8)), std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(std::abs(MaxStepVoltageSearch(e, p, kStep)), std::sqrt(2.0), 1e-12);
}

/// A solved two-group system: a grid at 100 V and a rod at 0 V, in uniform soil.
struct SolvedSystem {
    WireSystem system{{{0.0, 100.0, 10.0}}};
    SolvedSystem() {
        system.model.options.iDiscretization = 0;
        system.model.options.dDiscrMaxLength = 1.0;
        system.Add("grid", "GRID", Grid(0, 0, 10, 2, 0.5));
        system.Add("rod", "ROD", Rod(30, 0, 0, 3));
        M139Slvr& s = system.solver;
        EXPECT_EQ(s.GroundSegmentation(1), 1);
        s.FreeAnalysisData();
        EXPECT_EQ(s.AllocateModelAArrays(), 1);
        EXPECT_EQ(s.ComputeFullVDFmatrix(0), 1);
        EXPECT_EQ(s.GroundLUfactorization(), 1);
        EXPECT_EQ(s.ComputeGroundGroupMatrix(), 1);
        EXPECT_EQ(s.ComputeGroupUnitSolutions(), 1);
        SolverState(s).cvec_GrpVoltage[0] = 100.0;
        SolverState(s).cvec_GrpVoltage[1] = 0.0;
        s.ApplyGroupVoltages();
        SolverState(s).bSolved = 1;  // solved by hand: a solution is taken only from a solved system
    }
    std::shared_ptr<const GroundSolution> Solution() const { return GroundSolution::Take(system.solver, 0); }
};

TEST(Voltages, EarthVoltageOnTheGridIsItsPotentialAndFallsAway) {
    SolvedSystem solved;
    const auto solution = solved.Solution();
    ASSERT_NE(solution, nullptr);
    const Complex on = solution->EarthVoltage(Point3D(2.5, 5.0, -0.5 + 0.005));
    EXPECT_NEAR(on.real(), 100.0, 2.0) << "the conductor's own potential at its surface";
    EXPECT_LT(std::abs(solution->EarthVoltage(Point3D(200.0, 200.0, 0.0))), 5.0);
    EXPECT_EQ(solution->ReferenceVoltage(0), Complex(100.0)) << "the touch maps' reference";
    EXPECT_EQ(solution->ReferenceVoltage(1), Complex(0.0));
    EXPECT_EQ(solution->ReferenceVoltage(2), Complex()) << "no third group";
}

// Regression: under ground model A (the only model of the program) the nearest conductor's voltage
// failed on every call. Model A conductors stand at their group's voltage: beside the grid the
// nearest conductor is the grid's, at 100 V, not the rod's at 0 V.
TEST(Voltages, NearestConductorVoltageWorksUnderGroundModelA) {
    RecordedUser user;
    SolvedSystem solved;
    const auto solution = solved.Solution();
    ASSERT_NE(solution, nullptr);
    Complex v;
    std::string failure;
    ASSERT_TRUE(solution->NearestConductorVoltage(4.0, 5.2, v, &failure)) << failure;
    EXPECT_EQ(v, Complex(100.0));
    ASSERT_TRUE(solution->NearestConductorVoltage(29.0, 0.2, v, &failure)) << failure;
    EXPECT_EQ(v, Complex(0.0)) << "beside the rod";
    EXPECT_TRUE(user->Messages().empty());
}

TEST(Voltages, GroupAndTerminalNames) {
    SolvedSystem solved;
    M139Slvr& s = solved.system.solver;
    EXPECT_EQ(s.GetGroupName(-1), "Undefined");
    EXPECT_EQ(s.GetGroupName(s.GroupCount()), "Undefined");
    EXPECT_EQ(s.GetGroupName(0), "GRID");
    EXPECT_EQ(s.FindGroupByName("grid"), -1);
    EXPECT_EQ(s.FindGroupByName("ROD"), 1);
    EXPECT_EQ(s.GetTerminalName(0), "Undefined");
}

}  // namespace
