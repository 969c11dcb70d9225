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

#include "bench/solver/substation.h"
#include "tests/solver/m139slvrtestaccess.h"

namespace {

using benchsolver::Clock;
using benchsolver::SecondsSince;
using benchsolver::Substation;
using benchsolver::ThreeLayers;
using benchsolver::TwoLayers;

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void GroundSolve(benchmark::State& state) {
    Substation grid(state.range(0) == 2 ? TwoLayers() : ThreeLayers());
    double fill = 0, factor = 0, solve = 0;
    for (auto _ : state)
        if (!grid.Solve(fill, factor, solve))
            state.SkipWithError("the solution failed");
    state.counters["segments"] = grid.system.solver.SegmentCount();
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
        SolverState(s).bParallelFill = 0;
        auto start = Clock::now();
        const int one = s.ComputeFullVDFmatrix(0);
        serial = SecondsSince(start);
        SolverState(s).bParallelFill = 1;
        start = Clock::now();
        const int all = s.ComputeFullVDFmatrix(0);
        parallel = SecondsSince(start);
        if (!one || !all)
            state.SkipWithError("the fill failed");
    }
    state.counters["segments"] = s.SegmentCount();
    state.counters["fill_1_thread_s"] = serial;
    state.counters["fill_all_threads_s"] = parallel;
    state.counters["speedup"] = parallel > 0 ? serial / parallel : 0.0;
}
BENCHMARK(GroundFillScaling)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
