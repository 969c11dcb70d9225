// Dense factorisations on the row-pointer layout against OpenBLAS's LAPACK (dgetrf, zgetrf, dpotrf of
// either triangle) on the same matrices with the same thread count, and against the textbook triple
// loop on the row-pointer layout as the floor. The real Cholesky and the symmetric Crout (the
// solver's default factorisation) also run on rows of one block, as the solver holds its matrix. Both sides
// run at the machine's full width unless WINKYR_BENCH_THREADS says otherwise; the count is set on OpenBLAS
// before any benchmark runs and both sides' counts are printed in the context. Every case copies its source
// matrix outside the timed region.
//
//   bench_numeric --benchmark_filter=Real   (or Complex, Cholesky, Block)
//
// work_peak_mb: how far the kernel's first call raised the peak resident size (its work memory).

#include <benchmark/benchmark.h>
#include <cblas.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "common/parallelpolicy.h"
#include "numeric/cholesky.h"
#include "numeric/crout.h"
#include "numeric/ludcmp.h"
#include "numeric/rawarrays.h"
#include "numeric/squareblock.h"

extern "C" {
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void zgetrf_(const int* m, const int* n, std::complex<double>* a, const int* lda, int* ipiv, int* info);
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info, std::size_t uploLength);
}

namespace {

using Complex = std::complex<double>;

int ThreadCount() {
    const char* text = std::getenv("WINKYR_BENCH_THREADS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : parallel::Processors();
}

const int kThreads = [] {
    openblas_set_num_threads(ThreadCount());
    benchmark::AddCustomContext("openblas_threads", std::to_string(openblas_get_num_threads()));
    parallel::SetProcessorLimit(ThreadCount());
    benchmark::AddCustomContext("winkyr_threads", std::to_string(parallel::Processors()));
    return ThreadCount();
}();

enum class Kind { General, DiagonallyDominant, PositiveDefinite };

// Reproducible test matrices (seed fixed): general, diagonally dominant (needs no pivoting) and
// symmetric positive definite.
std::vector<double> RealMatrix(int n, Kind kind) {
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> a(static_cast<std::size_t>(n) * n);
    for (auto& v : a)
        v = u(random);
    if (kind == Kind::PositiveDefinite) {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < i; ++j)
                a[static_cast<std::size_t>(i) * n + j] = a[static_cast<std::size_t>(j) * n + i];
    }
    if (kind != Kind::General)
        for (int i = 0; i < n; ++i)
            a[static_cast<std::size_t>(i) * n + i] += n;
    return a;
}

std::vector<Complex> ComplexMatrix(int n, Kind kind) {
    std::mt19937_64 random(54321);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<Complex> a(static_cast<std::size_t>(n) * n);
    for (auto& v : a)
        v = Complex(u(random), u(random));
    if (kind != Kind::General)
        for (int i = 0; i < n; ++i)
            a[static_cast<std::size_t>(i) * n + i] += Complex(2.0 * n, 0.0);
    return a;
}

template <class T>
void Load(T** a, const std::vector<T>& source, int n) {
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a[i][j] = source[static_cast<std::size_t>(i) * n + j];
}

template <class T>
void LoadColumnMajor(std::vector<T>& m, const std::vector<T>& source, int n) {
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m[static_cast<std::size_t>(j) * n + i] = source[static_cast<std::size_t>(i) * n + j];
}

// The floor: right-looking elimination with partial pivoting, three nested loops on row pointers.
template <class T>
void TextbookLu(T** a, int n, int* index) {
    for (int k = 0; k < n; ++k) {
        int p = k;
        for (int i = k + 1; i < n; ++i)
            if (std::abs(a[i][k]) > std::abs(a[p][k]))
                p = i;
        index[k] = p;
        if (p != k)
            for (int j = 0; j < n; ++j)
                std::swap(a[p][j], a[k][j]);
        for (int i = k + 1; i < n; ++i) {
            const T l = a[i][k] / a[k][k];
            a[i][k] = l;
            for (int j = k + 1; j < n; ++j)
                a[i][j] -= l * a[k][j];
        }
    }
}

void TextbookCholesky(double** a, int n) {
    for (int j = 0; j < n; ++j) {
        double s = a[j][j];
        for (int k = 0; k < j; ++k)
            s -= a[j][k] * a[j][k];
        const double d = std::sqrt(s);
        a[j][j] = d;
        for (int i = j + 1; i < n; ++i) {
            double t = a[i][j];
            for (int k = 0; k < j; ++k)
                t -= a[i][k] * a[j][k];
            a[i][j] = t / d;
        }
    }
}

double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// reportWork: report work_peak_mb (meaningful only when the case runs alone, see below).
template <class T, class Run>
void TimeCalls(benchmark::State& state, T** a, const std::vector<T>& source, Run run, bool reportWork) {
    const int n = static_cast<int>(state.range(0));
    std::vector<int> index(n);
    // One untimed call first: page faults of first touches are not part of the steady state. The
    // growth of the peak resident size across it is the memory the kernel needs beyond the array
    // (zero when an earlier case already raised the peak further).
    Load(a, source, n);
    const double peakBefore = PeakResidentMegabytes();
    benchmark::DoNotOptimize(run(a, n, index.data()));
    if (reportWork)
        state.counters["work_peak_mb"] = PeakResidentMegabytes() - peakBefore;
    for (auto _ : state) {
        state.PauseTiming();
        Load(a, source, n);
        state.ResumeTiming();
        benchmark::DoNotOptimize(run(a, n, index.data()));
    }
}

template <class T, class Run>
void RowPointerCase(benchmark::State& state, const std::vector<T>& source, Run run, bool reportWork = false) {
    const int n = static_cast<int>(state.range(0));
    T** a = std::is_same_v<T, double> ? reinterpret_cast<T**>(NewRealSquareArray(n))
                                      : reinterpret_cast<T**>(NewComplexSquareArray(n));
    TimeCalls(state, a, source, run, reportWork);
    if constexpr (std::is_same_v<T, double>)
        FreeRealArray2D(reinterpret_cast<double**>(a));
    else
        FreeComplexArray2D(reinterpret_cast<Complex**>(a));
}

// Rows of one block (numeric::RealSquareBlock), which the kernels factor where they are.
template <class Run>
void BlockCase(benchmark::State& state, const std::vector<double>& source, Run run) {
    numeric::RealSquareBlock block(static_cast<int>(state.range(0)));
    TimeCalls(state, block.Rows(), source, run, false);
}

template <class T, class Run>
void LapackCase(benchmark::State& state, const std::vector<T>& source, Run run) {
    const int n = static_cast<int>(state.range(0));
    std::vector<T> m(static_cast<std::size_t>(n) * n);
    std::vector<int> ipiv(n);
    {
        LoadColumnMajor(m, source, n);
        int info = 0;
        run(m.data(), n, ipiv.data(), &info);
    }
    for (auto _ : state) {
        state.PauseTiming();
        LoadColumnMajor(m, source, n);
        state.ResumeTiming();
        int info = 0;
        run(m.data(), n, ipiv.data(), &info);
        benchmark::DoNotOptimize(info);
    }
}

// Real LU, n = 3000.
void RealLudcmp(benchmark::State& s) {
    RowPointerCase<double>(s, RealMatrix(s.range(0), Kind::General),
                           [](double** a, int n, int* ix) { return Ludcmp(a, n, ix); });
}
void RealCroutFactor(benchmark::State& s) {
    RowPointerCase<double>(s, RealMatrix(s.range(0), Kind::DiagonallyDominant),
                           [](double** a, int n, int*) { return CroutFactor(a, n, nullptr); });
}
void RealDgetrf(benchmark::State& s) {
    LapackCase<double>(s, RealMatrix(s.range(0), Kind::General),
                       [](double* m, int n, int* ip, int* info) { dgetrf_(&n, &n, m, &n, ip, info); });
}
void RealTextbookLu(benchmark::State& s) {
    RowPointerCase<double>(s, RealMatrix(s.range(0), Kind::General), [](double** a, int n, int* ix) {
        TextbookLu(a, n, ix);
        return 1;
    });
}

// Complex LU, n = 1500.
void ComplexLudcmp(benchmark::State& s) {
    RowPointerCase<Complex>(s, ComplexMatrix(s.range(0), Kind::General),
                            [](Complex** a, int n, int* ix) { return Ludcmp(a, n, ix); });
}
void ComplexLudcmpMemory(benchmark::State& s) {
    RowPointerCase<Complex>(
        s, ComplexMatrix(s.range(0), Kind::General),
        [](Complex** a, int n, int* ix) { return Ludcmp(a, n, ix); }, true);
}
void ComplexCroutFactorCase(benchmark::State& s) {
    RowPointerCase<Complex>(s, ComplexMatrix(s.range(0), Kind::DiagonallyDominant),
                            [](Complex** a, int n, int*) { return ComplexCroutFactor(a, n); });
}
void ComplexZgetrf(benchmark::State& s) {
    LapackCase<Complex>(s, ComplexMatrix(s.range(0), Kind::General),
                        [](Complex* m, int n, int* ip, int* info) { zgetrf_(&n, &n, m, &n, ip, info); });
}
void ComplexTextbookLu(benchmark::State& s) {
    RowPointerCase<Complex>(s, ComplexMatrix(s.range(0), Kind::General), [](Complex** a, int n, int* ix) {
        TextbookLu(a, n, ix);
        return 1;
    });
}

// Cholesky, n = 3000.
void CholeskyFactorCase(benchmark::State& s) {
    const int n = static_cast<int>(s.range(0));
    std::vector<double> diag(n);
    RowPointerCase<double>(s, RealMatrix(n, Kind::PositiveDefinite), [&diag](double** a, int order, int*) {
        return CholeskyFactor(a, diag.data(), order, nullptr);
    });
}
void CholeskyBlock(benchmark::State& s) {
    const int n = static_cast<int>(s.range(0));
    std::vector<double> diag(n);
    BlockCase(s, RealMatrix(n, Kind::PositiveDefinite), [&diag](double** a, int order, int*) {
        return CholeskyFactor(a, diag.data(), order, nullptr);
    });
}
void SymmetricCroutBlock(benchmark::State& s) {
    BlockCase(s, RealMatrix(s.range(0), Kind::PositiveDefinite), [](double** a, int n, int*) {
        int fixed = 0;
        return SymmetricCroutFactorFixPivots(a, n, &fixed, nullptr);
    });
}
// dpotrf of the lower triangle and of the upper one, which this machine's OpenBLAS factors faster.
void CholeskyDpotrf(benchmark::State& s, char triangle) {
    LapackCase<double>(
        s, RealMatrix(s.range(0), Kind::PositiveDefinite),
        [triangle](double* m, int n, int*, int* info) { dpotrf_(&triangle, &n, m, &n, info, 1); });
}
void CholeskyTextbook(benchmark::State& s) {
    RowPointerCase<double>(s, RealMatrix(s.range(0), Kind::PositiveDefinite), [](double** a, int n, int*) {
        TextbookCholesky(a, n);
        return 1;
    });
}

constexpr int kRealOrder = 3000;
constexpr int kComplexOrder = 1500;
// The memory case: run it alone (--benchmark_filter=ComplexLudcmpMemory) for a clean work_peak_mb.
constexpr int kComplexMemoryOrder = 5000;

// Library and own kernels: medians of 5 runs of 3 calls (the machine may be shared); the textbook
// floor: one call.
#define WINKYR_REPEATED(registration, order) \
    registration->Arg(order)                 \
        ->Unit(benchmark::kMillisecond)      \
        ->Iterations(3)                      \
        ->Repetitions(5)                     \
        ->ReportAggregatesOnly(true)         \
        ->UseRealTime()
#define WINKYR_CASE(fn, order) WINKYR_REPEATED(BENCHMARK(fn), order)
#define WINKYR_FLOOR(fn, order) \
    BENCHMARK(fn)->Arg(order)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()

WINKYR_CASE(RealLudcmp, kRealOrder);
WINKYR_CASE(RealCroutFactor, kRealOrder);
WINKYR_CASE(RealDgetrf, kRealOrder);
WINKYR_FLOOR(RealTextbookLu, kRealOrder);
WINKYR_CASE(ComplexLudcmp, kComplexOrder);
WINKYR_CASE(ComplexCroutFactorCase, kComplexOrder);
WINKYR_CASE(ComplexZgetrf, kComplexOrder);
WINKYR_FLOOR(ComplexTextbookLu, kComplexOrder);
BENCHMARK(ComplexLudcmpMemory)
    ->Arg(kComplexMemoryOrder)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
WINKYR_CASE(CholeskyFactorCase, kRealOrder);
WINKYR_CASE(CholeskyBlock, kRealOrder);
WINKYR_CASE(SymmetricCroutBlock, kRealOrder);
WINKYR_REPEATED(BENCHMARK_CAPTURE(CholeskyDpotrf, Lower, 'L'), kRealOrder);
WINKYR_REPEATED(BENCHMARK_CAPTURE(CholeskyDpotrf, Upper, 'U'), kRealOrder);
WINKYR_FLOOR(CholeskyTextbook, kRealOrder);

}  // namespace
