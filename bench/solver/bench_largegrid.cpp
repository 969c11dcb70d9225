// Large substation grids, 100 m x 100 m at 0.5 m depth with a 3 m rod at every other crossing of the
// outer lines, against one LAPACK LU (dgetrf) of the same order measured in the same run, so that the
// ratios hold on a busy machine.
//
//   bench_solver --benchmark_filter=GridSegmentation   segmentation of 3,500 to 16,000 segments
//   bench_solver --benchmark_filter=LargeGroundSolve   segmentation, fill, factor and unit solutions
//                                                      (LargeGroundSolve/2/25/50: 8,106 segments in
//                                                      two layers; /3/21/100: three layers, ~3,900)
//   bench_solver --benchmark_filter=SolveScaling       whole solutions of about 300 to 8,000 segments
//                                                      on all processors and on one
//   bench_solver --benchmark_filter=LargeGridFillRows  every 64th row of the VDF matrix on the calling
//                                                      thread: the pair kernels of a large model, most
//                                                      of its pairs far apart (small enough for
//                                                      callgrind)
//
// Counters: segments, the seconds of each step, dgetrf_s (the faster of one LU of the same order on
// all processors and one on half of them), times_lu (the whole solution over that LU), the peak
// resident memory of the process (MB) with the order's matrix size beside it and their ratio,
// start_MB, what the process held when the case began (libraries, worker stacks, the BLAS buffers of
// earlier cases' LAPACK runs), and added_matrices, the case's own rise above that in matrices.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include "bench/solver/lapacklu.h"
#include "common/appdefaults.h"
#include "common/parallelpolicy.h"
#include "tests/solver/m139slvrtestaccess.h"
#include "tests/solver/wireelement.h"

namespace {

using benchsolver::BestLapackLuSeconds;
using solvertest::WireSystem;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// Starts the peak resident size afresh (Linux), so that each case reports its own.
void ResetPeakMemory() {
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

/// A size of /proc/self/status (MB): "VmHWM: %lf" the peak resident size since the last reset,
/// "VmRSS: %lf" the resident size now.
double StatusMegabytes(const char* format) {
    double kb = 0.0;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, format, &kb) == 1)
                break;
        std::fclose(f);
    }
    return kb / 1024.0;
}

/// A grid of `meshes` meshes a side with rods, in the given soil, not yet segmented.
struct LargeGrid {
    WireSystem system;

    LargeGrid(std::vector<SoilLayer> layers, int meshes, double minLength)
        : system((InitAppDefaults(), std::move(layers))) {
        const double side = 100.0, depth = 0.5;
        system.Add("grid", "MAIN-GND", solvertest::Grid(0.0, 0.0, side, meshes, depth));
        const double step = side / meshes;
        for (int k = 0; k <= meshes; k += 2)
            for (const auto& [x, y] : {std::pair{k * step, 0.0}, std::pair{k * step, side},
                                       std::pair{0.0, k * step}, std::pair{side, k * step}})
                system.Add("rod", "MAIN-GND", solvertest::Rod(x, y, depth, 3.0), 0.016);
        system.model.options.dDiscrMinLength = minLength;
        system.model.options.nMaxSegments = 20000;
    }

    bool Segment() {
        SolverState(system.solver).bSegmented = 0;
        return system.solver.GroundSegmentation(1) != 0;
    }
};

std::vector<SoilLayer> Layers(int count) {
    if (count == 2)
        return {{2.0, 100.0, 10.0}, {0.0, 400.0, 10.0}};
    return {{2.0, 100.0, 10.0}, {6.0, 400.0, 10.0}, {0.0, 50.0, 10.0}};
}

void GridSegmentation(benchmark::State& state) {
    LargeGrid grid(Layers(2), static_cast<int>(state.range(0)), static_cast<double>(state.range(1)) / 100.0);
    for (auto _ : state)
        if (!grid.Segment())
            state.SkipWithError("the segmentation failed");
    state.counters["segments"] = grid.system.solver.SegmentCount();
}
BENCHMARK(GridSegmentation)
    ->Args({20, 50})
    ->Args({20, 100})
    ->Args({62, 100})
    ->Args({70, 100})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// Every 64th row of the grid's VDF matrix, on the calling thread.
void LargeGridFillRows(benchmark::State& state) {
    LargeGrid grid(Layers(static_cast<int>(state.range(0))), static_cast<int>(state.range(1)),
                   static_cast<double>(state.range(2)) / 100.0);
    M139Slvr& s = grid.system.solver;
    if (!grid.Segment() || !s.SetupSoilModel(-1.0, 0, 1)) {
        state.SkipWithError("the segmentation or the soil failed");
        return;
    }
    const int count = s.ConductorSegments().Count();
    double pairs = 0.0, seconds = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        double sum = 0.0;
        pairs = 0.0;
        for (int i = 0; i < count; i += 64)
            for (int j = i + 1; j < count; ++j) {
                sum += s.ConductorSegments()[i].MutualVdf(s.ConductorSegments()[j]);
                ++pairs;
            }
        benchmark::DoNotOptimize(sum);
        seconds = SecondsSince(start);
    }
    state.counters["segments"] = count;
    state.counters["pairs"] = pairs;
    state.counters["ns_per_pair"] = pairs > 0 ? 1e9 * seconds / pairs : 0.0;
}
BENCHMARK(LargeGridFillRows)->Args({2, 25, 50})->Args({3, 21, 100})->Unit(benchmark::kMillisecond);

/// The seconds of each step of one whole solution: segmentation, allocation and fill, factorisation,
/// unit solutions; empty with the message of the step that failed.
struct SolveSteps {
    double segmentation = 0, fill = 0, factor = 0, solve = 0;
    const char* failed = nullptr;
    double Total() const { return segmentation + fill + factor + solve; }
};

SolveSteps SolveOnce(LargeGrid& grid) {
    M139Slvr& s = grid.system.solver;
    SolveSteps steps;
    s.FreeAnalysisData();
    auto start = Clock::now();
    if (!grid.Segment())
        return steps.failed = "the segmentation failed", steps;
    steps.segmentation = SecondsSince(start);
    start = Clock::now();
    SolverState(s).bSolved = 0;
    if (!s.AllocateModelAArrays() || !s.ComputeFullVDFmatrix(0))
        return steps.failed = "the fill failed", steps;
    steps.fill = SecondsSince(start);
    start = Clock::now();
    if (!s.GroundLUfactorization())
        return steps.failed = "the factorisation failed", steps;
    steps.factor = SecondsSince(start);
    start = Clock::now();
    if (!s.ComputeGroundGroupMatrix() || !s.ComputeGroupUnitSolutions())
        return steps.failed = "the unit solutions failed", steps;
    steps.solve = SecondsSince(start);
    return steps;
}

/// The whole solution of a large grid, then one dgetrf of the same order.
void LargeGroundSolve(benchmark::State& state) {
    LargeGrid grid(Layers(static_cast<int>(state.range(0))), static_cast<int>(state.range(1)),
                   static_cast<double>(state.range(2)) / 100.0);
    M139Slvr& s = grid.system.solver;
    double segmentation = 0, fill = 0, factor = 0, solve = 0, peak = 0, resident = 0;
    for (auto _ : state) {
        s.FreeAnalysisData();
        ResetPeakMemory();
        resident = StatusMegabytes("VmRSS: %lf");
        const SolveSteps steps = SolveOnce(grid);
        if (steps.failed) {
            state.SkipWithError(steps.failed);
            break;
        }
        segmentation = steps.segmentation;
        fill = steps.fill;
        factor = steps.factor;
        solve = steps.solve;
        peak = StatusMegabytes("VmHWM: %lf");
    }
    s.FreeAnalysisData();
    const int n = SolverState(s).nGndNodes;
    const double lu = BestLapackLuSeconds(n);
    const double matrix = 8.0 * n * static_cast<double>(n) / (1024.0 * 1024.0);
    state.counters["segments"] = s.SegmentCount();
    state.counters["order"] = n;
    state.counters["segmentation_s"] = segmentation;
    state.counters["fill_s"] = fill;
    state.counters["factor_s"] = factor;
    state.counters["solve_s"] = solve;
    state.counters["dgetrf_s"] = lu;
    state.counters["times_lu"] = lu > 0 ? (segmentation + fill + factor + solve) / lu : 0.0;
    state.counters["peak_MB"] = peak;
    state.counters["start_MB"] = resident;
    state.counters["added_matrices"] = matrix > 0 ? (peak - resident) / matrix : 0.0;
    state.counters["matrix_MB"] = matrix;
    state.counters["peak_matrices"] = matrix > 0 ? peak / matrix : 0.0;
}
/// Whole solutions on all processors and on one (the parallel policy and BLAS held to one, as
/// OPENBLAS_NUM_THREADS=1 holds them), interleaved round by round; each figure is the faster of two
/// rounds. Counters: segments, all_s, one_s, all_over_one (below 1: the processors pay).
void SolveScaling(benchmark::State& state) {
    LargeGrid grid(Layers(static_cast<int>(state.range(0))), static_cast<int>(state.range(1)),
                   static_cast<double>(state.range(2)) / 100.0);
    double all = 1e300, one = 1e300;
    for (auto _ : state) {
        for (int round = 0; round < 2; ++round) {
            // Each side first once.
            for (int limit : {round, 1 - round}) {
                parallel::SetProcessorLimit(limit);
                const SolveSteps steps = SolveOnce(grid);
                parallel::SetProcessorLimit(0);
                if (steps.failed) {
                    state.SkipWithError(steps.failed);
                    return;
                }
                (limit == 0 ? all : one) = std::min(limit == 0 ? all : one, steps.Total());
            }
        }
    }
    grid.system.solver.FreeAnalysisData();
    state.counters["segments"] = grid.system.solver.SegmentCount();
    state.counters["all_s"] = all;
    state.counters["one_s"] = one;
    state.counters["all_over_one"] = all / one;
}
// From about 300 to about 8,000 segments, in two and in three layers.
BENCHMARK(SolveScaling)
    ->Args({2, 3, 100})
    ->Args({3, 3, 100})
    ->Args({2, 4, 100})
    ->Args({3, 4, 100})
    ->Args({2, 10, 100})
    ->Args({3, 10, 100})
    ->Args({2, 20, 100})
    ->Args({3, 20, 100})
    ->Args({2, 25, 50})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(LargeGroundSolve)
    ->Args({2, 20, 50})
    ->Args({3, 20, 100})
    ->Args({2, 25, 50})
    ->Args({3, 21, 100})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
