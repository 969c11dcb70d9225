// Mutual voltage distribution factors of a grounding grid in a two-layer soil with the default
// (five-image) tail, single thread: the closed forms against the same quantities by adaptive
// quadrature (the test reference), in the same run.
//
//   bench_solver                                   all four
//   bench_solver --benchmark_filter=MutualVdf      one million mutual VDFs and their quadrature
//
// The pairs are every pair of a 20 m grid of 2 m meshes at 0.5 m depth with sixteen rods, some in
// each layer: the workload of one VDF matrix, cycled until the iteration count is reached.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geometry/segmentgeometry.h"
#include "tests/solver/pairquadrature.h"
#include "tests/solver/solvertestsupport.h"

namespace {

using solvertest::AdaptiveIntegral;
using solvertest::PairQuadrature;
using solvertest::SoilFixture;

struct Grid {
    SoilFixture soil{{{1.5, 100.0, 10.0}, {0.0, 1000.0, 10.0}}, 2};
    std::vector<std::unique_ptr<CCondSeg>> segments;
    std::vector<std::pair<const CCondSeg*, const CCondSeg*>> pairs;

    Grid() {
        soil.Setup();
        const double depth = 0.5, mesh = 2.0;
        for (int line = 0; line <= 10; ++line)
            for (int piece = 0; piece < 10; ++piece) {
                segments.push_back(soil.Segment({piece * mesh, line * mesh, -depth},
                                                {(piece + 1) * mesh, line * mesh, -depth}));
                segments.push_back(soil.Segment({line * mesh, piece * mesh, -depth},
                                                {line * mesh, (piece + 1) * mesh, -depth}));
            }
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const double x = i * 20.0 / 3.0, y = j * 20.0 / 3.0;
                // A rod cut at the interface: a piece in each layer.
                segments.push_back(soil.Segment({x, y, -depth}, {x, y, -1.5}, 0.008));
                segments.push_back(soil.Segment({x, y, -1.5}, {x, y, -4.5}, 0.008));
            }
        for (std::size_t i = 0; i < segments.size(); ++i)
            for (std::size_t j = i + 1; j < segments.size(); ++j)
                pairs.emplace_back(segments[i].get(), segments[j].get());
    }
};

const Grid& TheGrid() {
    static const Grid grid;
    return grid;
}

/// Segments that meet (at ends or where a rod stands on a conductor): there the thin-wire radius
/// floors of the point and the pair forms differ (by up to about 1e-3), and the quadrature meets the
/// singularity of 1/R.
bool Touching(const CCondSeg& a, const CCondSeg& b) {
    return SegmentSegmentDistance(a.ptEnd1, a.ptEnd2, b.ptEnd1, b.ptEnd2) < 1e-6;
}

/// The mutual VDF as the point VDF of one segment averaged along the other, by adaptive quadrature.
double MutualVdfByQuadrature(const CCondSeg& a, const CCondSeg& b) {
    auto potential = [&](double t) { return a.PointVdf(b.ptEnd1 + b.ptDirection * t); };
    return AdaptiveIntegral(potential, 0.0, b.dLength, 1e-8) / b.dLength;
}

void MutualVdf(benchmark::State& state) {
    const Grid& grid = TheGrid();
    std::size_t k = 0;
    for (auto _ : state) {
        const auto& [a, b] = grid.pairs[k];
        benchmark::DoNotOptimize(a->MutualVdf(*b));
        if (++k == grid.pairs.size())
            k = 0;
    }
    state.counters["pairs"] = static_cast<double>(grid.pairs.size());
    state.counters["images"] = grid.soil.solver.Soil().nImageTerms - 1;
}
BENCHMARK(MutualVdf)->Iterations(1000000)->Unit(benchmark::kMicrosecond);

// The same pairs, fewer of them (quadrature is slow); reports the largest relative difference of
// the pairs that do not touch.
void MutualVdfQuadrature(benchmark::State& state) {
    const Grid& grid = TheGrid();
    std::size_t k = 0;
    double worst = 0.0;
    for (auto _ : state) {
        const auto& [a, b] = grid.pairs[k];
        const double reference = MutualVdfByQuadrature(*a, *b);
        benchmark::DoNotOptimize(reference);
        state.PauseTiming();
        if (!Touching(*a, *b))
            worst = std::max(worst, std::fabs(a->MutualVdf(*b) / reference - 1.0));
        state.ResumeTiming();
        k = (k + 97) % grid.pairs.size();
    }
    state.counters["max_rel_diff"] = worst;
}
BENCHMARK(MutualVdfQuadrature)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void PairIntegral(benchmark::State& state) {
    const Grid& grid = TheGrid();
    std::size_t k = 0;
    for (auto _ : state) {
        const auto& [a, b] = grid.pairs[k];
        benchmark::DoNotOptimize(a->PairIntegral(*b, 0.0, 0.0));
        if (++k == grid.pairs.size())
            k = 0;
    }
}
BENCHMARK(PairIntegral)->Iterations(1000000)->Unit(benchmark::kMicrosecond);

void PairIntegralQuadrature(benchmark::State& state) {
    const Grid& grid = TheGrid();
    std::size_t k = 0;
    double worst = 0.0;
    for (auto _ : state) {
        const auto& [a, b] = grid.pairs[k];
        const double reference = PairQuadrature(a->ptEnd1, a->ptEnd2, b->ptEnd1, b->ptEnd2, 0.0, 1e-8);
        benchmark::DoNotOptimize(reference);
        state.PauseTiming();
        const double exact = a->PairIntegral(*b, 0.0, 0.0);
        // Far pairs use the centre form.
        if (a->ptCentre.Distance(b->ptCentre) < 20.0 * std::max(a->dLength, b->dLength) && !Touching(*a, *b))
            worst = std::max(worst, std::fabs(exact / reference - 1.0));
        state.ResumeTiming();
        k = (k + 97) % grid.pairs.size();
    }
    state.counters["max_rel_diff"] = worst;
}
BENCHMARK(PairIntegralQuadrature)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
