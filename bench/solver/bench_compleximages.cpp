// Complex-image set-up of a three-layer soil (the default 200 kernel samples and 8 images), alone and
// with the 50-step search of the kernel range, against the cost of one system solve in that soil:
// the VDF matrix of a 20 m grid of 2 m meshes with sixteen rods (236 segments) and its factors, and
// that matrix's fill alone on one thread.
// Single evaluations in that soil: the Wenner kernel at spacings of 1, 10 and 100 m and the point VDF
// of a 2 m segment 0.5 m deep seen 10 m away.
//
//   bench_solver --benchmark_filter=ComplexImage

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "numeric/crout.h"
#include "numeric/rawarrays.h"
#include "tests/solver/solvertestsupport.h"

namespace {

using solvertest::SoilFixture;

std::vector<SoilLayer> ThreeLayers() {
    return {{1.0, 100.0, 10.0}, {3.0, 20.0, 10.0}, {0.0, 400.0, 10.0}};
}

void ComplexImageSetup(benchmark::State& state) {
    SoilFixture soil(ThreeLayers(), 3);
    const int rangeSearch = static_cast<int>(state.range(0));
    for (auto _ : state) {
        soil.model.controls.dKernelRangeFactor = 3.0;
        benchmark::DoNotOptimize(soil.solver.SetupSoilModel(-1.0, 0, rangeSearch));
    }
    state.counters["max_bc_error_percent"] = soil.solver.Soil().dMaxBcError;
    int s, o, c;
    state.counters["max_fit_error_percent"] = soil.solver.Soil().MaxImageFitError(s, o, c);
}
BENCHMARK(ComplexImageSetup)->Arg(0)->ArgName("range_search")->Unit(benchmark::kMillisecond);
BENCHMARK(ComplexImageSetup)->Arg(1)->ArgName("range_search")->Unit(benchmark::kMillisecond);

void ComplexImageWennerKernel(benchmark::State& state) {
    SoilFixture soil(ThreeLayers(), 3);
    soil.Setup();
    const double a = static_cast<double>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(soil.solver.Soil().WennerSoilKernel(a));
}
BENCHMARK(ComplexImageWennerKernel)->Arg(1)->Arg(10)->Arg(100)->ArgName("a")->Unit(benchmark::kMicrosecond);

void ComplexImagePointVdf(benchmark::State& state) {
    SoilFixture soil(ThreeLayers(), 3);
    soil.Setup();
    const std::unique_ptr<CCondSeg> segment = soil.Segment({0.0, 0.0, -0.5}, {2.0, 0.0, -0.5});
    for (auto _ : state)
        benchmark::DoNotOptimize(segment->PointVdf({1.0, 10.0, -0.5}));
}
BENCHMARK(ComplexImagePointVdf)->Unit(benchmark::kMicrosecond);

/// A 20 m grid of 2 m meshes 0.5 m deep with sixteen 2 m rods: 236 segments.
std::vector<std::unique_ptr<CCondSeg>> GridWithRods(SoilFixture& soil) {
    std::vector<std::unique_ptr<CCondSeg>> segments;
    const double depth = 0.5, mesh = 2.0;
    for (int line = 0; line <= 10; ++line)
        for (int piece = 0; piece < 10; ++piece) {
            segments.push_back(
                soil.Segment({piece * mesh, line * mesh, -depth}, {(piece + 1) * mesh, line * mesh, -depth}));
            segments.push_back(
                soil.Segment({line * mesh, piece * mesh, -depth}, {line * mesh, (piece + 1) * mesh, -depth}));
        }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const double x = i * 20.0 / 3.0, y = j * 20.0 / 3.0;
            segments.push_back(soil.Segment({x, y, -depth}, {x, y, -2.5}, 0.008));
        }
    return segments;
}

void ComplexImageSolve(benchmark::State& state) {
    SoilFixture soil(ThreeLayers(), 3);
    soil.Setup();
    const std::vector<std::unique_ptr<CCondSeg>> segments = GridWithRods(soil);
    const int n = static_cast<int>(segments.size());
    for (auto _ : state) {
        double** vdf = NewRealSquareArray(n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                vdf[i][j] = i == j ? segments[i]->SelfVdf() : segments[i]->MutualVdf(*segments[j]);
        benchmark::DoNotOptimize(CroutFactor(vdf, n, nullptr));
        FreeRealArray2D(vdf);
    }
    state.counters["segments"] = n;
}
BENCHMARK(ComplexImageSolve)->Unit(benchmark::kMillisecond);

// The same grid's VDF matrix alone, on the calling thread: the pair kernels' cost without the
// factorisation or the pool.
void ComplexImageFill(benchmark::State& state) {
    SoilFixture soil(ThreeLayers(), 3);
    soil.Setup();
    const std::vector<std::unique_ptr<CCondSeg>> segments = GridWithRods(soil);
    const int n = static_cast<int>(segments.size());
    std::vector<double> row(n);
    for (auto _ : state)
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j)
                row[j] = i == j ? segments[i]->SelfVdf() : segments[i]->MutualVdf(*segments[j]);
            benchmark::DoNotOptimize(row.data());
        }
    state.counters["pairs"] = static_cast<double>(n) * n;
}
BENCHMARK(ComplexImageFill)->Unit(benchmark::kMillisecond);

}  // namespace
