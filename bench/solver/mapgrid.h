#pragma once

// The grid of the map benchmarks: 70 m x 70 m with 10 m meshes at 0.5 m depth, each mesh side cut
// into six segments (672 in all), solved once and raised to 1000 V.

#include <memory>
#include <vector>

#include "common/appdefaults.h"
#include "solver/groundsolution.h"
#include "tests/solver/m139slvrtestaccess.h"
#include "tests/solver/wireelement.h"

namespace benchsolver {

constexpr double kMapGridSide = 70.0;
constexpr double kMapGridVoltage = 1000.0;

struct MapGrid {
    solvertest::WireSystem system;
    bool solved = false;
    /// What the maps read.
    std::shared_ptr<const GroundSolution> solution;

    explicit MapGrid(std::vector<SoilLayer> layers) : system((InitAppDefaults(), std::move(layers))) {
        system.model.options.iDiscretization = 0;
        system.model.options.dDiscrMaxLength = 10.0 / 6.0 + 1e-6;
        system.Add("grid", "MAIN-GND", solvertest::Grid(0.0, 0.0, kMapGridSide, 7, 0.5));
        M139Slvr& s = system.solver;
        solved = s.GroundSegmentation(1) && s.FreeAnalysisData() && s.AllocateModelAArrays() &&
                 s.ComputeFullVDFmatrix(0) && s.GroundLUfactorization() && s.ComputeGroundGroupMatrix() &&
                 s.ComputeGroupUnitSolutions();
        if (solved) {
            SolverState(s).cvec_GrpVoltage[0] = kMapGridVoltage;
            s.ApplyGroupVoltages();
            SolverState(s).bSolved = 1;  // solved by hand: a solution is taken only from a solved system
            solution = GroundSolution::Take(s, 0);
            solved = solution != nullptr;
        }
    }
};

}  // namespace benchsolver
