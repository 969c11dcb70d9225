// Cost of reaching a platform service from a hot loop (kernels poll status and stop services).
#include <benchmark/benchmark.h>

#include "platform/api/services.h"
#include "platform/api/userinteraction.h"

static void BM_GetUserInteraction(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(&platform::GetUserInteraction());
    }
}
BENCHMARK(BM_GetUserInteraction);
