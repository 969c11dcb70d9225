// Touch and step maps over a 70 m x 70 m grid of 10 m meshes (672 segments) in uniform, two-layer
// and three-layer soil, against a floor measured in the same run: the closed-form uniform-soil
// potential of each straight segment and its image in the surface (at z = 0 one logarithm,
// doubled), summed over the segments for every point, OpenMP over the points and the segment loop
// on vector registers. The maps are made as the plot frames and kyr-ground-file make them
// (ComputeVoltageGrid; the step map by the direction search over 1 m).
//
//   bench_surfacemaps --benchmark_filter=cm:25/   the 0.25 m points (281 x 281)
//   bench_surfacemaps --benchmark_filter=cm:100/  a quick run on 1 m points
//
// Arguments: soil (0 uniform, 1 two layers, 2 three layers) and the point spacing in centimetres.
// Counters: ns_pair is wall time per point-segment pair; x_floor the time over the floor's on the
// same points (the floor runs first).

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <complex>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

#include "bench/solver/mapgrid.h"
#include "solver/ccondseg.h"
#include "solver/voltagegrid.h"

namespace {

using benchsolver::kMapGridSide;
using benchsolver::MapGrid;

std::vector<SoilLayer> Soil(int index) {
    switch (index) {
        case 0:
            return {{0.0, 100.0, 10.0}};
        case 1:
            return {{2.0, 100.0, 10.0}, {0.0, 400.0, 10.0}};
        default:
            return {{2.0, 100.0, 10.0}, {6.0, 400.0, 10.0}, {0.0, 50.0, 10.0}};
    }
}

const char* SoilName(int index) {
    return index == 0 ? "uniform" : index == 1 ? "two layers" : "three layers";
}

MapGrid& Solved(int soil) {
    static std::map<int, std::unique_ptr<MapGrid>> grids;
    auto& grid = grids[soil];
    if (!grid)
        grid = std::make_unique<MapGrid>(Soil(soil));
    return *grid;
}

VoltageGridRequest Map(int quantity, double spacing) {
    VoltageGridRequest r;
    r.quantity = quantity;
    r.x2 = r.y2 = kMapGridSide;
    r.spacing = spacing;
    r.touchReference = benchsolver::kMapGridVoltage;
    r.stepMethod = 2;  // the largest difference to a point 1 m away, any direction
    r.stepDistance = 1.0;
    return r;
}

/// Seconds of the floor per point spacing (cm), for the ratios of the maps measured after it.
std::map<int, double>& FloorSeconds() {
    static std::map<int, double> seconds;
    return seconds;
}

/// The segments as the floor's arrays: end 1, direction, length and ρ·I / (2π·L) as re and im.
struct FloorSegments {
    std::vector<double> x, y, z, ux, uy, uz, length, re, im;
};

FloorSegments FloorArrays(const M139Slvr& s, double rho) {
    FloorSegments f;
    for (int i = 0; i < s.SegmentCount(); ++i) {
        const CCondSeg& c = s.ConductorSegments()[i];
        if (c.iPlacement != CCondSeg::kBuried)
            continue;
        const std::complex<double> w = c.cEarthCurrent * rho / (2.0 * std::numbers::pi * c.dLength);
        f.x.push_back(c.ptEnd1.x);
        f.y.push_back(c.ptEnd1.y);
        f.z.push_back(c.ptEnd1.z);
        f.ux.push_back(c.ptDirection.x);
        f.uy.push_back(c.ptDirection.y);
        f.uz.push_back(c.ptDirection.z);
        f.length.push_back(c.dLength);
        f.re.push_back(w.real());
        f.im.push_back(w.imag());
    }
    return f;
}

/// One surface potential per point of an n x n grid: ∫ 1/R along the segment from (px, py, 0) is
/// ln((r2 + s2) / (r1 + s1)), its image in the surface gives the same, hence ρ·I / (2π·L) times it.
double FloorPass(const FloorSegments& f, int n, double spacing, std::vector<double>& out) {
    const int count = static_cast<int>(f.x.size());
    const double *x = f.x.data(), *y = f.y.data(), *z = f.z.data(), *ux = f.ux.data(), *uy = f.uy.data(),
                 *uz = f.uz.data(), *length = f.length.data(), *re = f.re.data(), *im = f.im.data();
    double* o = out.data();
#pragma omp parallel for schedule(static)
    for (int p = 0; p < n * n; ++p) {
        const double px = (p / n) * spacing, py = (p % n) * spacing;
        double vr = 0.0, vi = 0.0;
#pragma omp simd reduction(+ : vr, vi)
        for (int k = 0; k < count; ++k) {
            const double dx = x[k] - px, dy = y[k] - py, dz = z[k];
            const double s1 = dx * ux[k] + dy * uy[k] + dz * uz[k], s2 = s1 + length[k];
            const double r1 = std::sqrt(dx * dx + dy * dy + dz * dz);
            const double ex = dx + length[k] * ux[k], ey = dy + length[k] * uy[k],
                         ez = dz + length[k] * uz[k];
            const double r2 = std::sqrt(ex * ex + ey * ey + ez * ez);
            const double g = std::log((r2 + s2) / (r1 + s1));
            vr += re[k] * g;
            vi += im[k] * g;
        }
        o[p] = std::hypot(vr, vi);
    }
    return o[n * n / 2];
}

int PointsASide(double spacing) {
    return static_cast<int>(kMapGridSide / spacing + 0.5) + 1;
}

void Floor(benchmark::State& state) {
    MapGrid& grid = Solved(0);
    if (!grid.solved) {
        state.SkipWithError("the grid did not solve");
        return;
    }
    const double spacing = state.range(0) / 100.0;
    const int n = PointsASide(spacing);
    const FloorSegments f = FloorArrays(grid.system.solver, 100.0);
    std::vector<double> out(static_cast<std::size_t>(n) * n);
    double seconds = 0.0;
    for (auto _ : state) {
        const double start = omp_get_wtime();
        benchmark::DoNotOptimize(FloorPass(f, n, spacing, out));
        seconds += omp_get_wtime() - start;
    }
    seconds /= static_cast<double>(state.iterations());
    FloorSeconds()[static_cast<int>(state.range(0))] = seconds;
    state.counters["segments"] = static_cast<double>(f.x.size());
    state.counters["points"] = static_cast<double>(n) * n;
    state.counters["ns_pair"] = 1e9 * seconds / (static_cast<double>(n) * n * f.x.size());
    state.counters["threads"] = omp_get_max_threads();
}
BENCHMARK(Floor)
    ->ArgName("cm")
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void MapOf(benchmark::State& state, int quantity) {
    const int soil = static_cast<int>(state.range(0));
    MapGrid& grid = Solved(soil);
    if (!grid.solved) {
        state.SkipWithError("the grid did not solve");
        return;
    }
    const M139Slvr& s = grid.system.solver;
    const VoltageGridRequest request = Map(quantity, state.range(1) / 100.0);
    double seconds = 0.0;
    int points = 0;
    for (auto _ : state) {
        const double start = omp_get_wtime();
        const auto map = ComputeVoltageGrid(*grid.solution, request, nullptr, nullptr);
        seconds += omp_get_wtime() - start;
        if (!map) {
            state.SkipWithError("the map failed");
            return;
        }
        points = map->nx * map->ny;
        state.counters["max"] = map->vmax;
    }
    seconds /= static_cast<double>(state.iterations());
    state.SetLabel(SoilName(soil));
    state.counters["segments"] = s.SegmentCount();
    state.counters["points"] = points;
    state.counters["ns_pair"] = 1e9 * seconds / (static_cast<double>(points) * s.SegmentCount());
    const auto floor = FloorSeconds().find(static_cast<int>(state.range(1)));
    if (floor != FloorSeconds().end() && floor->second > 0.0)
        state.counters["x_floor"] = seconds / floor->second;
}

void TouchMap(benchmark::State& state) {
    MapOf(state, kTouchVoltage);
}
void StepMap(benchmark::State& state) {
    MapOf(state, kStepVoltage);
}

void MapArguments(benchmark::internal::Benchmark* b) {
    b->ArgNames({"soil", "cm"});
    for (int cm : {25, 50, 100})
        for (int soil = 0; soil < 3; ++soil)
            b->Args({soil, cm});
    b->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(TouchMap)->Apply(MapArguments);
BENCHMARK(StepMap)->Apply(MapArguments);

}  // namespace
