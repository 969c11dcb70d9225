// A measurement's run solves on a solver of its own: it starts from copies of the case solver's
// tables and hands what it made back to the case's solver by moving it, so that the case's solver
// holds the very segments and solution of the run and reads nothing of the run's solver after it.

#include <gtest/gtest.h>

#include <complex>
#include <memory>

#include "solver/ccondseg.h"
#include "solver/groundsolution.h"
#include "tests/solver/solvedrod.h"

namespace {

using solvertest::SolveByHand;
using solvertest::SolvedRod;

TEST(RunTables, ARunStartsFromCopiesOfTheCaseTablesAndHandsItsOwnBackMoved) {
    SolvedRod rod;
    M139Slvr& caseSolver = rod.system.solver;
    caseSolver.AllocateProbeArrays();
    int analysisCalls = 0;
    SolverHooks hooks;
    hooks.AnalysisBaseFrequency = [&analysisCalls] {
        ++analysisCalls;
        return 50.0;
    };
    caseSolver.SetHooks(hooks);
    const SolverCaseTables tables = caseSolver.CaseTables();
    const std::shared_ptr<const GroundSolution> caseSolution = GroundSolution::Take(caseSolver, 0);
    ASSERT_NE(caseSolution, nullptr);

    auto run = std::make_unique<M139Slvr>();
    run->StartRunFrom(caseSolver, &rod.system.model);
    EXPECT_EQ(run->AttachedModel(), caseSolver.AttachedModel());
    EXPECT_EQ(run->AnalysisFrequency(), 50.0) << "the case's hooks";
    EXPECT_GT(analysisCalls, 0);
    EXPECT_EQ(run->IsSegmented(), 1);
    EXPECT_EQ(run->IsSolved(), 0) << "a run renews its measurement model";
    EXPECT_TRUE(run->CaseTables() == tables);
    ASSERT_EQ(run->ConductorSegments().Count(), caseSolver.ConductorSegments().Count());
    for (int i = 0; i < run->ConductorSegments().Count(); ++i) {
        const CCondSeg& copy = run->ConductorSegments()[i];
        EXPECT_NE(&copy, &caseSolver.ConductorSegments()[i]);
        EXPECT_EQ(copy.pSolver, run.get());
        EXPECT_EQ(copy.pSoil, &run->Soil());
        EXPECT_EQ(copy.ptEnd1.z, caseSolver.ConductorSegments()[i].ptEnd1.z);
    }

    // The run solves its copy at another rise; the case's solver keeps its own solution.
    SolveByHand(*run, 500.0);
    EXPECT_EQ(caseSolver.IsSolved(), 1);
    EXPECT_EQ(GroundSolution::Take(caseSolver, 0)->groupVoltages, caseSolution->groupVoltages);

    const CCondSeg* first = &run->ConductorSegments()[0];
    const std::shared_ptr<const GroundSolution> runSolution = GroundSolution::Take(*run, 0);
    caseSolver.TakeRunTables(*run);
    EXPECT_EQ(run->IsSegmented(), 0);
    EXPECT_EQ(run->IsSolved(), 0);
    EXPECT_TRUE(run->ConductorSegments().Empty());
    run.reset();

    // The case's solver holds the run's own segments, now reading its soil, and its solution.
    ASSERT_GT(caseSolver.ConductorSegments().Count(), 0);
    EXPECT_EQ(&caseSolver.ConductorSegments()[0], first);
    for (const CCondSeg& segment : caseSolver.ConductorSegments()) {
        EXPECT_EQ(segment.pSolver, &caseSolver);
        EXPECT_EQ(segment.pSoil, &caseSolver.Soil());
    }
    EXPECT_EQ(caseSolver.IsSolved(), 1);
    EXPECT_TRUE(caseSolver.CaseTables() == tables);
    const std::shared_ptr<const GroundSolution> taken = GroundSolution::Take(caseSolver, 0);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->groupVoltages, runSolution->groupVoltages);
    EXPECT_NE(taken->groupVoltages, caseSolution->groupVoltages);
    const Point3D point(2.0, 1.0, 0.0);
    EXPECT_NEAR(std::abs(taken->EarthVoltage(point) - runSolution->EarthVoltage(point)), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(taken->EarthVoltage(point) - 0.5 * caseSolution->EarthVoltage(point)), 0.0,
                1e-9 * std::abs(caseSolution->EarthVoltage(point)));
}

}  // namespace
