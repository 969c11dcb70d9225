// The price of a round of the worker pool, which sets the work below which a call site with a learned
// cost stays on the calling thread: a round of empty bodies, and the same on the calling thread.
//
//   bench_common --benchmark_filter=ParallelFor

#include <benchmark/benchmark.h>

#include <atomic>

#include "common/parallelfor.h"

namespace {

void ParallelForEmptyRound(benchmark::State& state) {
    std::atomic<int> sink{0};
    for (auto _ : state)
        ParallelFor(static_cast<int>(state.range(0)),
                    [&](int i) { sink.fetch_add(i, std::memory_order_relaxed); });
}
BENCHMARK(ParallelForEmptyRound)
    ->Arg(2)
    ->Arg(4)
    ->Arg(16)
    ->Arg(256)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void ParallelForLearnedSmallWork(benchmark::State& state) {
    static ParallelCost cost;
    std::atomic<int> sink{0};
    for (auto _ : state)
        ParallelFor(cost, static_cast<int>(state.range(0)),
                    [&](int i) { sink.fetch_add(i, std::memory_order_relaxed); });
}
BENCHMARK(ParallelForLearnedSmallWork)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
