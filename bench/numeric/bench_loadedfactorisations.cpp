// The dense factorisations on a busy machine: each kernel is timed once quiet and once with eight
// other processes spinning beside it (benchload::BusyProcesses), in the same run, and the ratio is
// reported. The other load of a shared machine is there in both, so the ratio, not the time, is the
// figure. bench_numeric_scaling gives the same beside OpenBLAS's own routines over many orders.
//
//   bench_numeric_loaded                     pivoted LU, Crout and Cholesky of order 2000
//
// Counters: quiet_ms, loaded_ms, loaded_over_quiet.

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "bench/numeric/busyload.h"
#include "numeric/cholesky.h"
#include "numeric/crout.h"
#include "numeric/ludcmp.h"
#include "numeric/rawarrays.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kOrder = 2000;
constexpr int kLoadProcesses = 8;

/// A symmetric, diagonally dominant matrix: every kernel factors it without a pivot repair.
void Load(double** a, int n) {
    std::mt19937_64 random(99);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            a[i][j] = a[j][i] = u(random) + (i == j ? n : 0.0);
}

template <class Run>
void QuietAndLoaded(benchmark::State& state, Run run) {
    double** a = NewRealSquareArray(kOrder);
    std::vector<double> diagonal(kOrder);
    std::vector<int> index(kOrder);
    auto once = [&] {
        Load(a, kOrder);
        const auto start = Clock::now();
        benchmark::DoNotOptimize(run(a, diagonal.data(), index.data()));
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    once();  // first touches
    double quiet = 0, loaded = 0;
    for (auto _ : state) {
        quiet = once();
        benchload::BusyProcesses load(kLoadProcesses);
        loaded = once();
    }
    state.counters["quiet_ms"] = quiet;
    state.counters["loaded_ms"] = loaded;
    state.counters["loaded_over_quiet"] = quiet > 0 ? loaded / quiet : 0.0;
    FreeRealArray2D(a);
}

void PivotedLu(benchmark::State& state) {
    QuietAndLoaded(state, [](double** a, double*, int* index) { return Ludcmp(a, kOrder, index); });
}
void Crout(benchmark::State& state) {
    QuietAndLoaded(state, [](double** a, double*, int*) { return CroutFactor(a, kOrder, nullptr); });
}
void Cholesky(benchmark::State& state) {
    QuietAndLoaded(state, [](double** a, double* d, int*) { return CholeskyFactor(a, d, kOrder, nullptr); });
}

BENCHMARK(PivotedLu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Crout)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Cholesky)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
