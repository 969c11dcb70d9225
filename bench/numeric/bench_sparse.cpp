// Sparse factorisations on a 141 x 141 five-point mesh Laplacian (19,881 unknowns, a stand-in for
// the solver's grid-like systems), numbered row by row: CSpatrix (input order, and its own ordering
// by entry count), CSparseMat (symbolic pass plus factorisation without pivoting, and the pivoting
// factorisation), and Eigen's SparseLU (COLAMD and natural ordering) on the same matrix. Each case
// reports the factor entries (L and U off the diagonal) as "fill"; building the matrix is outside
// the timed region.
//
//   bench_sparse --benchmark_filter=Spatrix   (or SparseMat, Eigen)

#include <benchmark/benchmark.h>

#include <Eigen/OrderingMethods>
#include <Eigen/SparseCore>
#include <Eigen/SparseLU>

#include <vector>

#include "numeric/csparsemat.h"
#include "numeric/cspatrix.h"

namespace {

constexpr int kSide = 141;

struct Entry {
    int row;
    int col;
    double value;
};

/// Five-point Laplacian with a small shift, so that every pivot is well away from zero.
std::vector<Entry> MeshLaplacian(int side) {
    std::vector<Entry> entries;
    const auto node = [side](int x, int y) { return y * side + x; };
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int i = node(x, y);
            entries.push_back({i, i, 4.01});
            if (x > 0)
                entries.push_back({i, node(x - 1, y), -1.0});
            if (x + 1 < side)
                entries.push_back({i, node(x + 1, y), -1.0});
            if (y > 0)
                entries.push_back({i, node(x, y - 1), -1.0});
            if (y + 1 < side)
                entries.push_back({i, node(x, y + 1), -1.0});
        }
    return entries;
}

const std::vector<Entry>& Mesh() {
    static const std::vector<Entry> entries = MeshLaplacian(kSide);
    return entries;
}

void SpatrixFactor(benchmark::State& state) {
    const int n = kSide * kSide;
    for (auto _ : state) {
        state.PauseTiming();
        CSpatrix m;
        m.iOrderingMethod = static_cast<int>(state.range(0));
        m.SpatrixSetDimension(n);
        m.SpatrixReserve(static_cast<int>(Mesh().size()));
        for (const auto& e : Mesh())
            m.SpatrixAddEntry(e.row, e.col, e.value, 0);
        state.ResumeTiming();
        if (!m.SpatrixFactor())
            state.SkipWithError("factorisation failed");
        state.counters["fill"] = m.nFactorEntries - n;
    }
}
BENCHMARK(SpatrixFactor)->ArgName("entry_count_ordering")->Arg(0)->Unit(benchmark::kMillisecond);

/// The ordering by entry count on a smaller mesh: nearly all rows have five entries, the heapsort
/// leaves equal counts in a scattered order, and the fill grows towards that of a random numbering.
void SpatrixFactorEntryCountOrdering(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const std::vector<Entry> mesh = MeshLaplacian(side);
    for (auto _ : state) {
        state.PauseTiming();
        CSpatrix m;
        m.iOrderingMethod = 1;
        m.SpatrixSetDimension(side * side);
        for (const auto& e : mesh)
            m.SpatrixAddEntry(e.row, e.col, e.value, 0);
        state.ResumeTiming();
        if (!m.SpatrixFactor())
            state.SkipWithError("factorisation failed");
        state.counters["fill"] = m.nFactorEntries - side * side;
    }
}
BENCHMARK(SpatrixFactorEntryCountOrdering)->ArgName("side")->Arg(71)->Unit(benchmark::kMillisecond);

void SpatrixRefactor(benchmark::State& state) {
    const int n = kSide * kSide;
    CSpatrix m;
    m.iOrderingMethod = 0;
    m.SpatrixSetDimension(n);
    for (const auto& e : Mesh())
        m.SpatrixAddEntry(e.row, e.col, e.value, 0);
    m.SpatrixFactor();
    for (auto _ : state) {
        if (!m.SpatrixFactor())
            state.SkipWithError("refactoring failed");
    }
    state.counters["fill"] = m.nFactorEntries - n;
}
BENCHMARK(SpatrixRefactor)->Unit(benchmark::kMillisecond);

void LoadSparseMat(CSparseMat& m) {
    m.SparseMatSetDimension(kSide * kSide);
    for (const auto& e : Mesh())
        m.SparseMatAddEntry(e.row, e.col, e.value);
    m.UpdateFromRowiseFirstNext();
}

void SparseMatSymbolicNumeric(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        CSparseMat m;
        LoadSparseMat(m);
        state.ResumeTiming();
        m.SparseMatSymbolicFactor(nullptr);
        m.SparseMatNumericFactor(nullptr);
        state.counters["fill"] = m.vFStart[m.nDimension];
    }
}
BENCHMARK(SparseMatSymbolicNumeric)->Unit(benchmark::kMillisecond);

void SparseMatSymbolicPivot(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        CSparseMat m;
        LoadSparseMat(m);
        state.ResumeTiming();
        m.SparseMatSymbolicFactor(nullptr);
        m.SparseMatPivotFactor();
        state.counters["fill"] = m.vFStart[m.nDimension];
    }
}
BENCHMARK(SparseMatSymbolicPivot)->Unit(benchmark::kMillisecond);

template <class Ordering>
void EigenSparseLU(benchmark::State& state) {
    const int n = kSide * kSide;
    std::vector<Eigen::Triplet<double>> triplets;
    for (const auto& e : Mesh())
        triplets.emplace_back(e.row, e.col, e.value);
    Eigen::SparseMatrix<double> a(n, n);
    a.setFromTriplets(triplets.begin(), triplets.end());
    a.makeCompressed();
    for (auto _ : state) {
        Eigen::SparseLU<Eigen::SparseMatrix<double>, Ordering> lu;
        lu.compute(a);
        if (lu.info() != Eigen::Success)
            state.SkipWithError("Eigen SparseLU failed");
        state.counters["fill"] = static_cast<double>(lu.nnzL() + lu.nnzU() - 2 * n);
    }
}
BENCHMARK(EigenSparseLU<Eigen::COLAMDOrdering<int>>)
    ->Name("EigenSparseLU/colamd")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(EigenSparseLU<Eigen::NaturalOrdering<int>>)
    ->Name("EigenSparseLU/natural")
    ->Unit(benchmark::kMillisecond);

}  // namespace
