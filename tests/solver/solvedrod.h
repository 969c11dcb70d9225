#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "solver/groundsolution.h"
#include "solver/m139slvr.h"
#include "tests/solver/m139slvrtestaccess.h"
#include "tests/solver/wireelement.h"

namespace solvertest {

/// Solves the system by hand under ground model A, its one group raised to `volts`.
inline void SolveByHand(M139Slvr& s, double volts) {
    EXPECT_EQ(s.GroundSegmentation(1), 1);
    s.FreeAnalysisData();
    EXPECT_TRUE(s.AllocateModelAArrays() && s.ComputeFullVDFmatrix(0) && s.GroundLUfactorization() &&
                s.ComputeGroundGroupMatrix() && s.ComputeGroupUnitSolutions());
    SolverState(s).cvec_GrpVoltage[0] = volts;
    s.ApplyGroupVoltages();
    SolverState(s).bSolved = 1;
}

/// Adds a 3 m rod of 16 mm from the surface at (x, y), cut into pieces of at most 0.5 m.
inline void AddTestRod(WireSystem& system, double x = 0.0, double y = 0.0) {
    system.model.options.iDiscretization = 0;
    system.model.options.dDiscrMaxLength = 0.5;
    system.Add("rod", "ROD", Rod(x, y, 0, 3.0), 0.016);
}

/// A 3 m rod from the surface at (x, y) in 100 ohm-m uniform soil, solved by hand under ground
/// model A and raised to 1000 V: the small solved system the voltage maps are drawn from.
struct SolvedRod {
    WireSystem system{{{0.0, 100.0, 10.0}}};
    explicit SolvedRod(double x = 0.0, double y = 0.0) {
        AddTestRod(system, x, y);
        SolveByHand(system.solver, 1000.0);
    }
    /// The solution the solver holds now, as the maps and profiles read it.
    std::shared_ptr<const GroundSolution> Solution() const { return GroundSolution::Take(system.solver, 0); }
};

}  // namespace solvertest
