// Voltage maps over the substation grid in two-layer soil: 100 x 100 points over its 100 m x 100 m
// area, the system at 1000 V. The solution is made once, outside the timing.
//
//   bench_solver --benchmark_filter=VoltageGrid/1    earth voltage on all cores
//   bench_solver --benchmark_filter=VoltageGrid/2    touch voltage on all cores
//   bench_solver --benchmark_filter=VoltageGrid/3    step voltage (gradient pairs) on all cores
//   bench_solver --benchmark_filter=EarthVoltageGridOneCore   the earth-voltage points one by one
//
// Counters: segments and points.

#include <benchmark/benchmark.h>

#include "bench/solver/substation.h"
#include "solver/groundsolution.h"
#include "solver/voltagegrid.h"
#include "tests/solver/m139slvrtestaccess.h"

namespace {

using benchsolver::Substation;

/// The substation solved once and raised to 1000 V, and the solution the maps read.
struct SolvedGrid {
    Substation* grid = nullptr;
    std::shared_ptr<const GroundSolution> solution;
};
const SolvedGrid& SolvedSubstation() {
    static const SolvedGrid solved = [] {
        SolvedGrid g{new Substation(benchsolver::TwoLayers()), nullptr};
        double fill = 0, factor = 0, solve = 0;
        M139Slvr& s = g.grid->system.solver;
        if (g.grid->Solve(fill, factor, solve)) {
            SolverState(s).cvec_GrpVoltage[0] = 1000.0;
            s.ApplyGroupVoltages();
            SolverState(s).bSolved = 1;  // solved by hand: a solution is taken only from a solved system
            g.solution = GroundSolution::Take(s, 0);
        }
        return g;
    }();
    return solved;
}

VoltageGridRequest Area(int quantity) {
    VoltageGridRequest r;
    r.quantity = quantity;
    r.x2 = r.y2 = 100.0;
    r.resolution = 100;  // 100 x 100 points
    r.stepDistance = 1.0;
    r.touchReference = 1000.0;
    return r;
}

void VoltageGrid(benchmark::State& state) {
    const SolvedGrid& solved = SolvedSubstation();
    if (solved.solution == nullptr) {
        state.SkipWithError("the substation did not solve");
        return;
    }
    const VoltageGridRequest request = Area(static_cast<int>(state.range(0)));
    int points = 0;
    for (auto _ : state) {
        const auto grid = ComputeVoltageGrid(*solved.solution, request, nullptr, nullptr);
        if (!grid) {
            state.SkipWithError("the grid failed");
            break;
        }
        points = grid->nx * grid->ny;
    }
    state.counters["segments"] = solved.solution->segments.Count();
    state.counters["points"] = points;
}
BENCHMARK(VoltageGrid)->Arg(1)->Arg(2)->Arg(3)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void EarthVoltageGridOneCore(benchmark::State& state) {
    const SolvedGrid& solved = SolvedSubstation();
    if (solved.solution == nullptr) {
        state.SkipWithError("the substation did not solve");
        return;
    }
    const VoltageGridRequest request = Area(kEarthVoltage);
    const VoltageGridSize size = SizeVoltageGrid(100.0, 100.0, request.resolution);
    for (auto _ : state) {
        std::complex<double> sum;
        for (int i = 0; i < size.nx; ++i)
            for (int j = 0; j < size.ny; ++j) {
                std::complex<double> v;
                EvaluatePlotPoint(*solved.solution, request, VoltageGridPoint(request, size, i, j), v,
                                  nullptr);
                sum += v;
            }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["points"] = size.nx * size.ny;
}
BENCHMARK(EarthVoltageGridOneCore)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
