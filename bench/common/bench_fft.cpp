// FastFourierTransform on 4,096 complex points next to FFTW (plan made with FFTW_ESTIMATE, one
// thread, same data), in one run. Each iteration restores the input and transforms it in place,
// for both, so the copy costs the same on either side. The ratio is printed as a counter of the
// WinKYR run: time per transform / FFTW's time per transform (target: at most 3).

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "common/fft.h"

namespace {

constexpr int kOrder = 12;
constexpr int kPoints = 1 << kOrder;

std::vector<DComplex> Input() {
    std::mt19937 random(4096);
    std::uniform_real_distribution<double> value(-1, 1);
    std::vector<DComplex> x(kPoints);
    for (auto& v : x)
        v = {value(random), value(random)};
    return x;
}

/// Seconds per FFTW transform, measured once so that the WinKYR run can report the ratio.
double FftwSecondsPerTransform() {
    const auto input = Input();
    fftw_complex* data = fftw_alloc_complex(kPoints);
    fftw_plan plan = fftw_plan_dft_1d(kPoints, data, data, FFTW_BACKWARD, FFTW_ESTIMATE);
    const int rounds = 20000;
    double best = 1e9;
    for (int repeat = 0; repeat < 5; ++repeat) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i) {
            std::memcpy(data, input.data(), sizeof(fftw_complex) * kPoints);
            fftw_execute(plan);
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count() / rounds);
    }
    fftw_destroy_plan(plan);
    fftw_free(data);
    return best;
}

void BM_WinKyrFft4096(benchmark::State& state) {
    const auto input = Input();
    std::vector<DComplex> data(kPoints);
    for (auto _ : state) {
        std::memcpy(data.data(), input.data(), sizeof(DComplex) * kPoints);
        FastFourierTransform(data.data(), kOrder);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    // Own best time per transform from a separate timed loop, against FFTW's.
    const int rounds = 20000;
    double best = 1e9;
    for (int repeat = 0; repeat < 5; ++repeat) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i) {
            std::memcpy(data.data(), input.data(), sizeof(DComplex) * kPoints);
            FastFourierTransform(data.data(), kOrder);
            benchmark::ClobberMemory();
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count() / rounds);
    }
    state.counters["ratio_to_fftw"] = best / FftwSecondsPerTransform();
}
BENCHMARK(BM_WinKyrFft4096);

void BM_FftwEstimate4096(benchmark::State& state) {
    const auto input = Input();
    fftw_complex* data = fftw_alloc_complex(kPoints);
    fftw_plan plan = fftw_plan_dft_1d(kPoints, data, data, FFTW_BACKWARD, FFTW_ESTIMATE);
    for (auto _ : state) {
        std::memcpy(data, input.data(), sizeof(fftw_complex) * kPoints);
        fftw_execute(plan);
        benchmark::DoNotOptimize(data);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    fftw_destroy_plan(plan);
    fftw_free(data);
}
BENCHMARK(BM_FftwEstimate4096);

}  // namespace
