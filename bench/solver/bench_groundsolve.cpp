// The ground solution of a substation grid: the potential-function matrix fill, its factorisation and
// the group unit solutions, in a two-layer soil (image series) and a three-layer soil (complex
// images). The segmentation is made once, outside the timing.
//
//   bench_solver --benchmark_filter=GroundSolve          fill + factor + group solve per soil
//   bench_solver --benchmark_filter=GroundFillScaling    the two-layer fill on one thread and on all
//
// The grid is 100 m x 100 m of 5 m meshes at 0.5 m depth with a 3 m rod at every other crossing of
// the outer lines, segmented to about 3,500 segments. Counters: segments, the seconds of each step
// of the last iteration, and the peak resident memory of the process (MB).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <vector>

#include "common/appdefaults.h"
#include "tests/solver/wireelement.h"

namespace {

using solvertest::WireSystem;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

/// A segmented substation grid in the given soil.
struct Substation {
    WireSystem system;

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
        s.bSolved = 0;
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

std::vector<SoilLayer> TwoLayers() {
    return {{2.0, 100.0, 10.0}, {0.0, 400.0, 10.0}};
}

std::vector<SoilLayer> ThreeLayers() {
    return {{2.0, 100.0, 10.0}, {6.0, 400.0, 10.0}, {0.0, 50.0, 10.0}};
}

void GroundSolve(benchmark::State& state) {
    Substation grid(state.range(0) == 2 ? TwoLayers() : ThreeLayers());
    double fill = 0, factor = 0, solve = 0;
    for (auto _ : state)
        if (!grid.Solve(fill, factor, solve))
            state.SkipWithError("the solution failed");
    state.counters["segments"] = grid.system.solver.nSegments;
    state.counters["fill_s"] = fill;
    state.counters["factor_s"] = factor;
    state.counters["solve_s"] = solve;
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(GroundSolve)->Arg(2)->Arg(3)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void GroundFillScaling(benchmark::State& state) {
    Substation grid(TwoLayers());
    M139Slvr& s = grid.system.solver;
    double serial = 0, parallel = 0;
    for (auto _ : state) {
        s.FreeAnalysisData();
        if (!s.AllocateModelAArrays()) {
            state.SkipWithError("no memory");
            break;
        }
        s.bParallelFill = 0;
        auto start = Clock::now();
        const int one = s.ComputeFullVDFmatrix(0);
        serial = SecondsSince(start);
        s.bParallelFill = 1;
        start = Clock::now();
        const int all = s.ComputeFullVDFmatrix(0);
        parallel = SecondsSince(start);
        if (!one || !all)
            state.SkipWithError("the fill failed");
    }
    state.counters["segments"] = s.nSegments;
    state.counters["fill_1_thread_s"] = serial;
    state.counters["fill_all_threads_s"] = parallel;
    state.counters["speedup"] = parallel > 0 ? serial / parallel : 0.0;
}
BENCHMARK(GroundFillScaling)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
