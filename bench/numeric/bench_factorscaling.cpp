// The dense factorisations against OpenBLAS's LAPACK in one run, quiet and beside a busy load: for
// each kernel and order, the project's kernel on all processors and on one (the parallel policy held
// to one processor), and LAPACK's own routine (dgetrf for the LUs, dpotrf for Cholesky) at the fastest
// of 16, 8 and 4 threads, all interleaved round by round so that a change of the machine's load
// reaches every side alike. Each figure is the fastest of its rounds. OpenBLAS factors the upper
// triangle 10-40 % faster than the lower, so the Cholesky reference is the faster of the two.
// The matrices are separate rows (as the raw-array routines allocate them), and for Cholesky also
// rows of one block, as the solver holds its ground matrix (CholeskyBlockQuiet).
//
//   bench_numeric_scaling --benchmark_filter=LudcmpQuiet   (or CroutQuiet, CholeskyQuiet, CholeskyBlockQuiet)
//   bench_numeric_scaling --benchmark_filter=Loaded        the same beside 8 busy processes
//   WINKYR_BENCH_ROUNDS=9 bench_numeric_scaling ...          nine rounds instead of the order's count
//
// Counters (milliseconds and ratios): all_ms, one_ms, lapack_ms, lapack_one_ms (LAPACK on one thread),
// lapack_threads (the count of the fastest LAPACK; for Cholesky lapack_upper is 1 when dpotrf's upper
// form was the faster), over_lapack (all_ms / lapack_ms), one_over_lapack_one, all_over_one, and the
// medians of the rounds' own ratios (median_over_lapack, median_one_over_lapack_one), which a change
// of the load between rounds does not pair up wrongly; policy_threads, the median BLAS count the
// parallel policy gave the kernel on all processors, and median_over_lapack_same, the kernel against
// LAPACK on that same count (the kernel's own cost, apart from the policy's choice of threads);
// loaded runs also measure the kernel quiet first and give loaded_over_quiet (the kernel) and
// lapack_loaded_over_quiet.

#include <benchmark/benchmark.h>
#include <cblas.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/numeric/busyload.h"
#include "common/parallelpolicy.h"
#include "numeric/cholesky.h"
#include "numeric/crout.h"
#include "numeric/ludcmp.h"
#include "numeric/rawarrays.h"
#include "numeric/squareblock.h"

extern "C" {
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info, std::size_t uploLength);
}

namespace {

using Clock = std::chrono::steady_clock;

enum class Kernel { Ludcmp, Crout, Cholesky };

/// How the kernel's rows are allocated: each on its own, or all in one block.
enum class Layout { Rows, Block };

constexpr int kLoadProcesses = 8;

/// A reproducible matrix: general for the pivoted LU, symmetric and diagonally dominant (positive
/// definite) for Crout and Cholesky, which need no pivoting.
std::vector<double> Source(int n, Kernel kernel) {
    std::mt19937_64 random(4711);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> a(static_cast<std::size_t>(n) * n);
    for (auto& v : a)
        v = u(random);
    if (kernel != Kernel::Ludcmp) {
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < i; ++j)
                a[static_cast<std::size_t>(i) * n + j] = a[static_cast<std::size_t>(j) * n + i];
            a[static_cast<std::size_t>(i) * n + i] += n;
        }
    }
    return a;
}

double Milliseconds(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// The project's kernel and LAPACK's on one matrix, each on its own copy loaded outside the timing.
class Pair {
public:
    Pair(int n, Kernel kernel, Layout layout)
        : m_n(n),
          m_kernel(kernel),
          m_source(Source(n, kernel)),
          m_diag(static_cast<std::size_t>(n)),
          m_index(static_cast<std::size_t>(n)),
          m_columns(m_source.size()) {
        if (layout == Layout::Block) {
            m_block = numeric::RealSquareBlock(n);
            m_rows = m_block.Rows();
        } else {
            m_rows = NewRealSquareArray(n);
        }
    }
    ~Pair() {
        if (m_block.Order() == 0)
            FreeRealArray2D(m_rows);
    }
    Pair(const Pair&) = delete;
    Pair& operator=(const Pair&) = delete;

    /// The project's kernel with the policy held to `processors` (0: all).
    double Ours(int processors) {
        for (int i = 0; i < m_n; ++i)
            std::memcpy(m_rows[i], &m_source[static_cast<std::size_t>(i) * m_n], sizeof(double) * m_n);
        parallel::SetProcessorLimit(processors);
        m_policyThreads = AskPolicy();
        const auto start = Clock::now();
        int ok = 0;
        switch (m_kernel) {
            case Kernel::Ludcmp:
                ok = Ludcmp(m_rows, m_n, m_index.data()) != 0.0;
                break;
            case Kernel::Crout:
                ok = CroutFactor(m_rows, m_n, nullptr);
                break;
            case Kernel::Cholesky:
                ok = CholeskyFactor(m_rows, m_diag.data(), m_n, nullptr);
                break;
        }
        const double ms = Milliseconds(start);
        parallel::SetProcessorLimit(0);
        return ok ? ms : -1.0;
    }

    /// The BLAS threads the policy gave the kernel's factorisation at the last Ours() call, as asked
    /// just before it (the policy keeps its reading of the idle processors for some milliseconds,
    /// so the kernel meets the same answer unless the load changed meanwhile).
    int LastPolicyThreads() const { return m_policyThreads; }

    /// LAPACK's routine on `threads` OpenBLAS threads (the matrix is symmetric where it matters, so
    /// the row-major source serves as the column-major one); dpotrf of the upper triangle when `upper`.
    double Lapack(int threads, bool upper = false) {
        std::copy(m_source.begin(), m_source.end(), m_columns.begin());
        const int saved = openblas_get_num_threads();
        openblas_set_num_threads(threads);
        const auto start = Clock::now();
        int info = 0;
        if (m_kernel == Kernel::Cholesky) {
            const char triangle = upper ? 'U' : 'L';
            dpotrf_(&triangle, &m_n, m_columns.data(), &m_n, &info, 1);
        } else {
            dgetrf_(&m_n, &m_n, m_columns.data(), &m_n, m_index.data(), &info);
        }
        const double ms = Milliseconds(start);
        openblas_set_num_threads(saved);
        return info == 0 ? ms : -1.0;
    }

    /// The fastest LAPACK of 16, 8 and 4 threads (those the machine has) and, for Cholesky, of both
    /// triangles; its thread count, and whether it was the upper triangle.
    struct Fastest {
        double ms = 1e300;
        int threads = 1;
        bool upper = false;
    };
    Fastest BestLapack() {
        Fastest best;
        for (int threads : {16, 8, 4}) {
            if (threads > parallel::MachineProcessors())
                continue;
            for (bool upper : {false, true}) {
                if (upper && m_kernel != Kernel::Cholesky)
                    continue;
                const double ms = Lapack(threads, upper);
                if (ms >= 0.0 && ms < best.ms)
                    best = {ms, threads, upper};
            }
        }
        if (best.ms == 1e300)
            best.ms = Lapack(1);
        return best;
    }

    /// LAPACK's routine on `threads` threads (for Cholesky the faster triangle of the two).
    double BestLapackOnThreads(int threads) {
        double ms = Lapack(threads);
        if (m_kernel == Kernel::Cholesky) {
            const double upper = Lapack(threads, true);
            if (upper >= 0.0 && (ms < 0.0 || upper < ms))
                ms = upper;
        }
        return ms;
    }

private:
    // The factorisation's size over the share that pays for a thread, as the kernels ask it.
    int AskPolicy() {
        const double lu = 2.0 / 3.0 * m_n * static_cast<double>(m_n) * m_n;
        if (m_kernel == Kernel::Cholesky)
            return parallel::ThreadsForWork(lu / 2.0, parallel::kCholeskyLapackFlopsPerThread);
        return parallel::ThreadsForWork(lu, parallel::kLuFlopsPerThread);
    }

    int m_n;
    Kernel m_kernel;
    int m_policyThreads = 1;
    std::vector<double> m_source;
    numeric::RealSquareBlock m_block;
    double** m_rows = nullptr;
    std::vector<double> m_diag;
    std::vector<int> m_index;
    std::vector<double> m_columns;
};

// WINKYR_BENCH_ROUNDS overrides the count (more rounds for steadier medians on a shared machine).
int Rounds(int n) {
    if (const char* text = std::getenv("WINKYR_BENCH_ROUNDS"); text && std::atoi(text) > 0)
        return std::atoi(text);
    return n <= 500 ? 15 : n <= 2000 ? 7 : n <= 4000 ? 4 : 2;
}

/// The fastest and the median of one side's rounds.
class Times {
public:
    void Add(double ms) { m_ms.push_back(ms); }
    double Fastest() const { return m_ms.empty() ? 0.0 : *std::min_element(m_ms.begin(), m_ms.end()); }
    double Median() const {
        if (m_ms.empty())
            return 0.0;
        std::vector<double> sorted = m_ms;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t half = sorted.size() / 2;
        return sorted.size() % 2 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2.0;
    }

private:
    std::vector<double> m_ms;
};

void Scaling(benchmark::State& state, Kernel kernel, bool loaded, Layout layout) {
    const int n = static_cast<int>(state.range(0));
    Pair pair(n, kernel, layout);
    pair.Ours(0);  // first touches of the work memory
    Times all, one, lapack, lapackOne, ratios, oneRatios, sameRatios, policyThreads;
    double quiet = 1e300, lapackQuiet = 1e300;
    int lapackThreads = 0;
    bool lapackUpper = false;
    double fastestLapack = 1e300;
    for (auto _ : state) {
        const int rounds = Rounds(n);
        if (loaded) {
            for (int r = 0; r < rounds; ++r) {
                quiet = std::min(quiet, pair.Ours(0));
                lapackQuiet = std::min(lapackQuiet, pair.BestLapack().ms);
            }
        }
        std::optional<benchload::BusyProcesses> load;
        if (loaded)
            load.emplace(kLoadProcesses);
        for (int r = 0; r < rounds; ++r) {
            // Alternately first: the kernel right after LAPACK shares the machine with OpenBLAS's
            // threads, which spin for a while after each call.
            double allMs = 0.0, oneMs = 0.0;
            int threads = 1;
            if (r % 2 == 0) {
                allMs = pair.Ours(0);
                threads = pair.LastPolicyThreads();
                oneMs = pair.Ours(1);
            } else {
                oneMs = pair.Ours(1);
                allMs = pair.Ours(0);
                threads = pair.LastPolicyThreads();
            }
            const Pair::Fastest fastest = pair.BestLapack();
            const double lapackOneMs = pair.BestLapackOnThreads(1);
            const double lapackSameMs = pair.BestLapackOnThreads(threads);
            all.Add(allMs);
            one.Add(oneMs);
            lapack.Add(fastest.ms);
            lapackOne.Add(lapackOneMs);
            ratios.Add(allMs / fastest.ms);
            oneRatios.Add(oneMs / lapackOneMs);
            sameRatios.Add(allMs / lapackSameMs);
            policyThreads.Add(threads);
            if (fastest.ms < fastestLapack) {
                fastestLapack = fastest.ms;
                lapackThreads = fastest.threads;
                lapackUpper = fastest.upper;
            }
        }
    }
    state.counters["all_ms"] = all.Fastest();
    state.counters["one_ms"] = one.Fastest();
    state.counters["lapack_ms"] = lapack.Fastest();
    state.counters["lapack_one_ms"] = lapackOne.Fastest();
    state.counters["lapack_threads"] = lapackThreads;
    if (kernel == Kernel::Cholesky)
        state.counters["lapack_upper"] = lapackUpper ? 1 : 0;
    state.counters["over_lapack"] = all.Fastest() / lapack.Fastest();
    state.counters["one_over_lapack_one"] = one.Fastest() / lapackOne.Fastest();
    state.counters["all_over_one"] = all.Fastest() / one.Fastest();
    state.counters["median_over_lapack"] = ratios.Median();
    state.counters["median_one_over_lapack_one"] = oneRatios.Median();
    state.counters["policy_threads"] = policyThreads.Median();
    state.counters["median_over_lapack_same"] = sameRatios.Median();
    if (loaded) {
        state.counters["quiet_ms"] = quiet;
        state.counters["loaded_over_quiet"] = all.Fastest() / quiet;
        state.counters["lapack_loaded_over_quiet"] = lapack.Fastest() / lapackQuiet;
    }
}

void Orders(benchmark::internal::Benchmark* b) {
    for (int n : {200, 500, 1000, 2000, 3000, 4000, 8000})
        b->Arg(n);
    b->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK_CAPTURE(Scaling, LudcmpQuiet, Kernel::Ludcmp, false, Layout::Rows)->Apply(Orders);
BENCHMARK_CAPTURE(Scaling, CroutQuiet, Kernel::Crout, false, Layout::Rows)->Apply(Orders);
BENCHMARK_CAPTURE(Scaling, CholeskyQuiet, Kernel::Cholesky, false, Layout::Rows)->Apply(Orders);
BENCHMARK_CAPTURE(Scaling, CholeskyBlockQuiet, Kernel::Cholesky, false, Layout::Block)->Apply(Orders);
BENCHMARK_CAPTURE(Scaling, LudcmpLoaded, Kernel::Ludcmp, true, Layout::Rows)->Apply(Orders);
BENCHMARK_CAPTURE(Scaling, CroutLoaded, Kernel::Crout, true, Layout::Rows)->Apply(Orders);
BENCHMARK_CAPTURE(Scaling, CholeskyLoaded, Kernel::Cholesky, true, Layout::Rows)->Apply(Orders);

}  // namespace
