#pragma once

// The substation of the solver benchmarks: a 100 m x 100 m grid of 5 m meshes at 0.5 m depth with a
// 3 m rod at every other crossing of the outer lines, segmented to about 3,500 segments.

#include <chrono>
#include <vector>

#include "common/appdefaults.h"
#include "tests/solver/m139slvrtestaccess.h"
#include "tests/solver/wireelement.h"

namespace benchsolver {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// A segmented substation grid in the given soil.
struct Substation {
    solvertest::WireSystem system;

    explicit Substation(std::vector<SoilLayer> layers) : system((InitAppDefaults(), std::move(layers))) {
        const double side = 100.0, depth = 0.5;
        const int meshes = 20;
        system.Add("grid", "MAIN-GND", solvertest::Grid(0.0, 0.0, side, meshes, depth));
        const double step = side / meshes;
        for (int k = 0; k <= meshes; k += 2)
            for (const auto& [x, y] : {std::pair{k * step, 0.0}, std::pair{k * step, side},
                                       std::pair{0.0, k * step}, std::pair{side, k * step}})
                system.Add("rod", "MAIN-GND", solvertest::Rod(x, y, depth, 3.0), 0.016);
        system.model.options.dDiscrMinLength = 0.5;
        system.solver.GroundSegmentation(1);
    }

    /// Allocation, fill, factorisation and unit solutions; the seconds of each step.
    bool Solve(double& fill, double& factor, double& solve) {
        M139Slvr& s = system.solver;
        s.FreeAnalysisData();
        SolverState(s).bSolved = 0;
        if (!s.AllocateModelAArrays())
            return false;
        auto start = Clock::now();
        if (!s.ComputeFullVDFmatrix(0))
            return false;
        fill = SecondsSince(start);
        start = Clock::now();
        if (!s.GroundLUfactorization())
            return false;
        factor = SecondsSince(start);
        start = Clock::now();
        if (!s.ComputeGroundGroupMatrix() || !s.ComputeGroupUnitSolutions())
            return false;
        solve = SecondsSince(start);
        return true;
    }
};

inline std::vector<SoilLayer> TwoLayers() {
    return {{2.0, 100.0, 10.0}, {0.0, 400.0, 10.0}};
}

inline std::vector<SoilLayer> ThreeLayers() {
    return {{2.0, 100.0, 10.0}, {6.0, 400.0, 10.0}, {0.0, 50.0, 10.0}};
}

}  // namespace benchsolver
