#include "numeric/blockedfactor.h"

#include <cblas.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include "numeric/progress.h"
#include "numeric/workerteam.h"

namespace numeric::detail {
namespace {

using Complex = std::complex<double>;

// Columns factored by plain code before the recursion hands over to block products.
constexpr int kLeafColumns = 16;
// Width of the panels of the right-looking LU; the panels themselves are factored recursively.
constexpr int kPanelColumns = 192;
// Row exchanges of at least this many elements are spread over threads.
constexpr long long kParallelSwapWork = 256LL * 256;
// Columns per piece of work in the trailing updates and row exchanges shared out between threads.
constexpr int kUpdateColumns = 192;
constexpr int kSwapColumns = 384;
// Width of the complex panels: complex products carry four times the work per element, so
// narrower panels keep the column steps short at the same product efficiency.
constexpr int kComplexPanelColumns = 96;
// Narrowest piece of a trailing update shared out between threads.
constexpr int kMinimumUpdateColumns = 32;
// Rows per piece of finished rows handed to the plan.
constexpr int kFinishedRows = 64;

double Magnitude(double v) {
    return std::fabs(v);
}
// Modulus of a pivot compared with LuPlan::acceptAbove: the library's, as the hooks use it.
double PivotModulus(double v) {
    return std::fabs(v);
}
double PivotModulus(const Complex& v) {
    return std::abs(v);
}
// Modulus for the pivot search: the plain root of the squares (the library's hypot is far slower
// and guards only against overflow beyond 1e154).
double Magnitude(const Complex& v) {
    return std::sqrt(v.real() * v.real() + v.imag() * v.imag());
}

// Plain complex products and updates. The standard operators go through the NaN/Inf recovery
// routine of the runtime, one call per product, which dominates an inner loop.
inline double Product(double a, double b) {
    return a * b;
}
inline Complex Product(const Complex& a, const Complex& b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

/// target[i] -= x[i]·u for i in [from, to).
template <class T>
inline void SubtractScaled(T* target, const T* x, const T& u, int from, int to) {
    if constexpr (std::is_same_v<T, double>) {
        for (int i = from; i < to; ++i)
            target[i] -= x[i] * u;
    } else {
        double* t = reinterpret_cast<double*>(target);
        const double* v = reinterpret_cast<const double*>(x);
        const double ur = u.real(), ui = u.imag();
        for (int i = from; i < to; ++i) {
            const double xr = v[2 * i], xi = v[2 * i + 1];
            t[2 * i] -= xr * ur - xi * ui;
            t[2 * i + 1] -= xr * ui + xi * ur;
        }
    }
}

CBLAS_ORDER Order(bool rowMajor) {
    return rowMajor ? CblasRowMajor : CblasColMajor;
}

void Gemm(bool rowMajor, CBLAS_TRANSPOSE tb, int m, int n, int k, const double* a, int lda, const double* b,
          int ldb, double* c, int ldc) {
    cblas_dgemm(Order(rowMajor), CblasNoTrans, tb, m, n, k, -1.0, a, lda, b, ldb, 1.0, c, ldc);
}
void Gemm(bool rowMajor, CBLAS_TRANSPOSE tb, int m, int n, int k, const Complex* a, int lda, const Complex* b,
          int ldb, Complex* c, int ldc) {
    const Complex minusOne(-1.0, 0.0), one(1.0, 0.0);
    cblas_zgemm(Order(rowMajor), CblasNoTrans, tb, m, n, k, &minusOne, a, lda, b, ldb, &one, c, ldc);
}
void TrsmUnitLowerLeft(bool rowMajor, int m, int n, const double* l, int ldl, double* b, int ldb) {
    cblas_dtrsm(Order(rowMajor), CblasLeft, CblasLower, CblasNoTrans, CblasUnit, m, n, 1.0, l, ldl, b, ldb);
}
void TrsmUnitLowerLeft(bool rowMajor, int m, int n, const Complex* l, int ldl, Complex* b, int ldb) {
    const Complex one(1.0, 0.0);
    cblas_ztrsm(Order(rowMajor), CblasLeft, CblasLower, CblasNoTrans, CblasUnit, m, n, &one, l, ldl, b, ldb);
}
// B = B·U⁻¹ with U the upper triangle (diagonal included) of u.
void TrsmUpperRight(bool rowMajor, int m, int n, const double* u, int ldu, double* b, int ldb) {
    cblas_dtrsm(Order(rowMajor), CblasRight, CblasUpper, CblasNoTrans, CblasNonUnit, m, n, 1.0, u, ldu, b,
                ldb);
}
void TrsmUpperRight(bool rowMajor, int m, int n, const Complex* u, int ldu, Complex* b, int ldb) {
    const Complex one(1.0, 0.0);
    cblas_ztrsm(Order(rowMajor), CblasRight, CblasUpper, CblasNoTrans, CblasNonUnit, m, n, &one, u, ldu, b,
                ldb);
}
// B = B·L⁻ᵀ with L the lower triangle of l (column-major), no conjugation.
void TrsmLowerTransposeRight(int m, int n, const double* l, int ldl, double* b, int ldb) {
    cblas_dtrsm(CblasColMajor, CblasRight, CblasLower, CblasTrans, CblasNonUnit, m, n, 1.0, l, ldl, b, ldb);
}
void TrsmLowerTransposeRight(int m, int n, const Complex* l, int ldl, Complex* b, int ldb) {
    const Complex one(1.0, 0.0);
    cblas_ztrsm(CblasColMajor, CblasRight, CblasLower, CblasTrans, CblasNonUnit, m, n, &one, l, ldl, b, ldb);
}

void SyrkLower(int n, int k, const double* a, int lda, double* c, int ldc) {
    cblas_dsyrk(CblasColMajor, CblasLower, CblasNoTrans, n, k, -1.0, a, lda, 1.0, c, ldc);
}
void SyrkLower(int n, int k, const Complex* a, int lda, Complex* c, int ldc) {
    const Complex minusOne(-1.0, 0.0), one(1.0, 0.0);
    cblas_zsyrk(CblasColMajor, CblasLower, CblasNoTrans, n, k, &minusOne, a, lda, &one, c, ldc);
}

/// Thread id's share of the rows [first, last), as [begin, end).
std::pair<int, int> Split(int first, int last, int id, int threads) {
    const long long span = last - first;
    return {first + static_cast<int>(span * id / threads),
            first + static_cast<int>(span * (id + 1) / threads)};
}

// The right-looking scheme of the factorisations without pivoting, on a team of `threads` threads:
// for each panel j0..j1-1 of width nb, diagonal(j0, j1) factors the diagonal block on the caller's
// thread (false ends everything with 0), below(begin, end, j0, j1) then solves for each thread's
// share of the rows under the block, and trailing(next, j0, j1) shares out the trailing update,
// taking pieces by next.fetch_add.
template <class Diagonal, class Below, class Trailing>
int RunPanelsOnTeam(int n, int nb, int threads, Diagonal diagonal, Below below, Trailing trailing) {
    const int panels = (n + nb - 1) / nb;
    WorkerTeam team(threads - 1);
    TeamBarrier barrier(threads);
    std::atomic<int> failed{0};
    std::unique_ptr<std::atomic<int>[]> nextPiece(new std::atomic<int>[panels]());
    team.RunAll([&](int id) {
        for (int panel = 0; panel < panels; ++panel) {
            const int j0 = panel * nb;
            const int j1 = std::min(n, j0 + nb);
            if (id == 0 && !diagonal(j0, j1))
                failed.store(1, std::memory_order_relaxed);
            barrier.Wait();
            if (failed.load(std::memory_order_relaxed))
                return;
            const auto [begin, end] = Split(j1, n, id, threads);
            if (begin < end)
                below(begin, end, j0, j1);
            barrier.Wait();
            trailing(nextPiece[panel], j0, j1);
            barrier.Wait();
        }
    });
    return failed.load() ? 0 : 1;
}

// Recursive LU (left half, block update, right half). Factor(c0, c1) factors the columns c0..c1-1
// on rows c0..n-1 and applies its row exchanges to those columns only; the caller applies them to
// the other columns, so that at the top every row exchange has moved whole rows. The columns of a
// leaf are factored in a column-major scratch copy, where the pivot search and the rank-one updates
// run over contiguous memory.
template <class T>
class LuEngine {
public:
    /// stepOffset (without pivoting only) is added to the step numbers passed to the hooks, for an
    /// engine that works on a diagonal block of a larger matrix.
    LuEngine(T* m, int n, int ld, bool rowMajor, LuPlan<T>& plan, int stepOffset = 0)
        : m_(m),
          n_(n),
          rs_(rowMajor ? ld : 1),
          cs_(rowMajor ? 1 : ld),
          ld_(ld),
          rowMajor_(rowMajor),
          plan_(plan),
          stepOffset_(stepOffset),
          scratch_(static_cast<std::size_t>(n) * kLeafColumns) {}

    int Factor(int c0, int c1) {
        if (c1 - c0 <= kLeafColumns)
            return Leaf(c0, c1);
        int mid = c0 + (c1 - c0) / 2;
        mid = c0 + std::max(1, (mid - c0) / kLeafColumns) * kLeafColumns;
        if (!Factor(c0, mid))
            return 0;
        ApplySwaps(c0, mid, mid, c1);
        // U12 = L11⁻¹·A12, then A22 -= L21·U12 on the columns of the right half.
        TrsmUnitLowerLeft(rowMajor_, mid - c0, c1 - mid, &At(c0, c0), ld_, &At(c0, mid), ld_);
        if (n_ > mid)
            Gemm(rowMajor_, CblasNoTrans, n_ - mid, c1 - mid, mid - c0, &At(mid, c0), ld_, &At(c0, mid), ld_,
                 &At(mid, mid), ld_);
        if (!Factor(mid, c1))
            return 0;
        ApplySwaps(mid, c1, c0, mid);
        return 1;
    }

    /// Right-looking by panels: each panel is factored recursively, then one triangular solve and one
    /// wide product update everything to its right (the products with the most work run on the
    /// widest operands, where the BLAS threads work best).
    int FactorByPanels() {
        const int nb = PanelWidth();
        for (int j0 = 0; j0 < n_; j0 += nb) {
            const int j1 = std::min(n_, j0 + nb);
            if (!Factor(j0, j1))
                return 0;
            ApplySwaps(j0, j1, 0, j0);
            if (j1 >= n_)
                break;
            ApplySwaps(j0, j1, j1, n_);
            TrsmUnitLowerLeft(rowMajor_, j1 - j0, n_ - j1, &At(j0, j0), ld_, &At(j0, j1), ld_);
            Gemm(rowMajor_, CblasNoTrans, n_ - j1, n_ - j1, j1 - j0, &At(j1, j0), ld_, &At(j0, j1), ld_,
                 &At(j1, j1), ld_);
        }
        return 1;
    }

    /// Right-looking by panels on a team of `threads` threads (the caller's included). Each panel is
    /// factored by the whole team: its rows are split into one contiguous range per thread, each
    /// thread searches its own rows for the pivot candidates and updates them, every thread makes
    /// the same pivot choice from the published candidates, and the caller alone calls the hooks, so
    /// the steps keep their order and their rules. Then the team shares out the panel's trailing
    /// update, its row exchanges on the columns to its left and the rows made final by the panel
    /// before, piece by piece with single-threaded BLAS.
    int FactorByTeam(int threads) {
        const int nb = std::is_same_v<T, double> ? PanelWidth() : kComplexPanelColumns;
        const int panels = (n_ + nb - 1) / nb;
        WorkerTeam team(threads - 1);
        TeamState state(threads);
        std::unique_ptr<std::atomic<int>[]> nextPiece(new std::atomic<int>[panels]());
        team.RunAll([&](int id) {
            std::vector<T> scratch(static_cast<std::size_t>(n_ / threads + 2) * kLeafColumns);
            state.scratch[id] = scratch.data();
            for (int panel = 0; panel < panels; ++panel) {
                const int j0 = panel * nb;
                const int j1 = std::min(n_, j0 + nb);
                const int ok = TeamFactor(state, id, j0, j0, j1);
                state.barrier.Wait();
                // A refusal in a leaf's last step is seen here, after the barrier.
                if (!ok || state.Refused()) {
                    if (id == 0)
                        state.failed = true;
                    return;
                }
                ShareTrailingWork(nextPiece[panel], threads, j0, j1, nb);
                state.barrier.Wait();
            }
            // The last panel's rows are final now.
            if (plan_.rowsFinished) {
                const int first = (panels - 1) * nb;
                const auto [begin, end] = Split(first, n_, id, threads);
                if (begin < end)
                    plan_.rowsFinished(begin, end);
            }
        });
        return state.failed ? 0 : 1;
    }

    /// Without pivoting, on a team of `threads` threads: the caller factors each diagonal block (its
    /// column steps and hooks in order, with single-threaded BLAS between them), then the team solves
    /// for the panel's rows below it, split by rows, and shares out the trailing update by columns.
    int FactorUnpivotedByTeam(int threads) {
        return RunPanelsOnTeam(
            n_, std::is_same_v<T, double> ? PanelWidth() : kComplexPanelColumns, threads,
            [&](int j0, int j1) {
                LuEngine block(&At(j0, j0), j1 - j0, ld_, rowMajor_, plan_, j0);
                return block.Factor(0, j1 - j0) != 0;
            },
            [&](int begin, int end, int j0, int j1) {
                TrsmUpperRight(rowMajor_, end - begin, j1 - j0, &At(j0, j0), ld_, &At(begin, j0), ld_);
            },
            [&](std::atomic<int>& next, int j0, int j1) {
                ShareTrailingWork(next, threads, j0, j1, j1 - j0);
            });
    }

    static int PanelWidth() { return kPanelColumns; }

    /// Applies the exchanges of steps k0..k1-1 to columns c0..c1-1 on the calling thread, then
    /// brings those columns up to date with the factored columns k0..k1-1.
    void UpdateColumns(int k0, int k1, int c0, int c1) {
        SwapRows(k0, k1, c0, c1);
        TrsmUnitLowerLeft(rowMajor_, k1 - k0, c1 - c0, &At(k0, k0), ld_, &At(k0, c0), ld_);
        if (n_ > k1)
            Gemm(rowMajor_, CblasNoTrans, n_ - k1, c1 - c0, k1 - k0, &At(k1, k0), ld_, &At(k0, c0), ld_,
                 &At(k1, c0), ld_);
    }

    /// Applies the exchanges of steps k0..k1-1 to columns j0..j1-1 on the calling thread.
    void SwapRows(int k0, int k1, int j0, int j1) {
        if (!plan_.pivoting)
            return;
        for (int k = k0; k < k1; ++k) {
            const int p = plan_.index[k];
            if (p == k)
                continue;
            if (rowMajor_) {
                std::swap_ranges(&At(k, j0), &At(k, j0) + (j1 - j0), &At(p, j0));
            } else {
                for (int j = j0; j < j1; ++j)
                    std::swap(At(k, j), At(p, j));
            }
        }
    }

    /// Applies the exchanges of steps k0..k1-1 to columns j0..j1-1.
    void ApplySwaps(int k0, int k1, int j0, int j1) {
        if (!plan_.pivoting || j0 >= j1)
            return;
        // Only wide exchanges are worth extra threads; each thread takes its own columns.
        if (static_cast<long long>(k1 - k0) * (j1 - j0) >= kParallelSwapWork) {
            ParallelRanges(j1 - j0, [&](int b, int e) { SwapRows(k0, k1, j0 + b, j0 + e); });
        } else {
            SwapRows(k0, k1, j0, j1);
        }
    }

private:
    // A thread's best pivot candidate of one column step with a copy of that row's leaf columns, on
    // cache lines of its own.
    struct alignas(64) Candidate {
        double merit = -1.0;
        int row = -1;
        T values[kLeafColumns];
    };

    // What the threads of a team share while they factor together.
    struct TeamState {
        explicit TeamState(int count)
            : threads(count),
              barrier(count),
              scratch(count),
              lo(count),
              height(count),
              candidates(2 * static_cast<std::size_t>(count)),
              stepRows(2) {}
        const int threads;
        TeamBarrier barrier;
        // Each thread's leaf scratch, holding its rows lo..lo+height-1 of the leaf's columns.
        std::vector<T*> scratch;
        std::vector<int> lo, height;
        // Two sets of candidates and of copies of the step's own row, used by alternate steps: a step
        // reads them after its barrier while the next one fills the other set.
        std::vector<Candidate> candidates;
        std::vector<Candidate> stepRows;
        // Read after a barrier: a stop or a refused pivot seen by any thread ends the leaf for all.
        // Steps alternate between two flags, so that a thread already in the next step cannot change
        // what a slower one still reads for this one.
        std::atomic<int> stopped[2] = {0, 0};
        std::atomic<int> refusedLate[2] = {0, 0};  // set after a step's barrier, read after the next
        std::atomic<int> refusedNow{0};            // set and read between the two barriers of a repair
        bool Refused() const { return refusedLate[0].load() || refusedLate[1].load() || refusedNow.load(); }
        bool failed = false;
    };

    // Where row r (at or below the leaf's first row) sits in the leaf scratches: its element of leaf
    // column c is at[c * stride].
    struct RowInScratch {
        T* at;
        std::size_t stride;
        T& operator[](int c) const { return at[static_cast<std::size_t>(c) * stride]; }
    };
    RowInScratch Shared(TeamState& s, int first, int r) {
        int t = 0;
        while (Split(first, n_, t, s.threads).second <= r)
            ++t;
        return {s.scratch[t] + (r - s.lo[t]), static_cast<std::size_t>(s.height[t])};
    }

    // The recursion of Factor, run by every thread of the team on the panel whose rows start at
    // `first`; the block products are split by rows, the exchanges and the small triangular solves
    // between them run on the caller's thread.
    int TeamFactor(TeamState& s, int id, int first, int c0, int c1) {
        if (c1 - c0 <= kLeafColumns)
            return TeamLeaf(s, id, first, c0, c1);
        int mid = c0 + (c1 - c0) / 2;
        mid = c0 + std::max(1, (mid - c0) / kLeafColumns) * kLeafColumns;
        if (!TeamFactor(s, id, first, c0, mid))
            return 0;
        s.barrier.Wait();
        if (id == 0) {
            SwapRows(c0, mid, mid, c1);
            TrsmUnitLowerLeft(rowMajor_, mid - c0, c1 - mid, &At(c0, c0), ld_, &At(c0, mid), ld_);
        }
        s.barrier.Wait();
        auto [begin, end] = Split(first, n_, id, s.threads);
        begin = std::max(begin, mid);
        if (begin < end)
            Gemm(rowMajor_, CblasNoTrans, end - begin, c1 - mid, mid - c0, &At(begin, c0), ld_, &At(c0, mid),
                 ld_, &At(begin, mid), ld_);
        if (!TeamFactor(s, id, first, mid, c1))
            return 0;
        s.barrier.Wait();
        if (id == 0)
            SwapRows(mid, c1, c0, mid);
        return 1;
    }

    // The column steps of a leaf, every thread on its own rows. Each step: the threads find their
    // best candidates (polling the stop flag on every row) and publish them with a copy of the row;
    // after one barrier every thread picks the same pivot row (the later row wins a tie, as in one
    // ascending scan), the owners of the two rows exchange them, the caller calls the hooks, and
    // every thread scales and updates its rows. A pivot the hook may repair costs two more barriers.
    // All threads leave at the same step, since each decision is read after the barrier that
    // follows it.
    int TeamLeaf(TeamState& s, int id, int first, int c0, int c1) {
        const int w = c1 - c0;
        const auto [ownFirst, ownEnd] = Split(first, n_, id, s.threads);
        const int lo = std::max(ownFirst, c0);
        const int h = std::max(0, ownEnd - lo);
        T* sc = s.scratch[id];
        s.lo[id] = lo;
        s.height[id] = h;
        auto S = [sc, h](int r, int c) -> T& { return sc[static_cast<std::size_t>(c) * h + r]; };
        auto owns = [lo, h](int r) { return r >= lo && r < lo + h; };
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                S(r, c) = At(lo + r, c0 + c);
        int result = 1;
        for (int k = 0; k < w; ++k) {
            const int step = c0 + k;
            const std::size_t set = static_cast<std::size_t>(k & 1);
            if (id == 0 && plan_.beginStep && !plan_.beginStep(step))
                s.stopped[set].store(1, std::memory_order_relaxed);
            Candidate& mine = s.candidates[set * s.threads + id];
            mine.merit = -1.0;
            mine.row = -1;
            if (!s.stopped[set].load(std::memory_order_relaxed)) {
                const T* col = &S(0, k);
                const double* scale = plan_.scale + lo;
                for (int r = std::max(step, lo) - lo; r < h; ++r) {
                    if (g_bStopRequested.load(std::memory_order_relaxed)) {
                        s.stopped[set].store(1, std::memory_order_relaxed);
                        break;
                    }
                    const double merit = scale[r] * Magnitude(col[r]);
                    if (merit >= mine.merit) {
                        mine.merit = merit;
                        mine.row = lo + r;
                    }
                }
            }
            if (mine.row >= 0)
                for (int c = 0; c < w; ++c)
                    mine.values[c] = S(mine.row - lo, c);
            if (owns(step))
                for (int c = 0; c < w; ++c)
                    s.stepRows[set].values[c] = S(step - lo, c);
            s.barrier.Wait();
            if (s.stopped[set].load(std::memory_order_relaxed) ||
                s.refusedLate[set ^ 1].load(std::memory_order_relaxed)) {
                result = 0;
                break;
            }
            // Every thread makes the same choice from the same candidates: the best merit, the later
            // row on a tie (the threads' rows ascend), row `step` when no merit compares.
            int p = step;
            const T* pivotRow = s.stepRows[set].values;
            double best = -1.0;
            for (int t = 0; t < s.threads; ++t) {
                const Candidate& candidate = s.candidates[set * s.threads + t];
                if (candidate.row >= 0 && candidate.merit >= best) {
                    best = candidate.merit;
                    p = candidate.row;
                    pivotRow = candidate.values;
                }
            }
            if (p != step) {
                if (owns(step))
                    for (int c = 0; c < w; ++c)
                        S(step - lo, c) = pivotRow[c];
                if (owns(p)) {
                    for (int c = 0; c < w; ++c)
                        S(p - lo, c) = s.stepRows[set].values[c];
                    plan_.scale[p] = plan_.scale[step];
                }
            }
            if (id == 0) {
                if (p != step)
                    plan_.parity = -plan_.parity;
                plan_.index[step] = p;
            }
            T pivot = pivotRow[k];
            if (PivotModulus(pivot) >= plan_.acceptAbove) {
                // A pivot the hook leaves as it is: it sees a copy, for its side effects.
                if (id == 0 && plan_.checkPivot && !plan_.checkPivot(step, pivot))
                    s.refusedLate[set].store(1, std::memory_order_relaxed);
            } else {
                // The hook may repair the pivot in place: the exchange must be written before it runs,
                // and everyone reads the pivot after it.
                s.barrier.Wait();
                if (id == 0 && plan_.checkPivot && !plan_.checkPivot(step, Shared(s, first, step)[k]))
                    s.refusedNow.store(1, std::memory_order_relaxed);
                s.barrier.Wait();
                if (s.refusedNow.load(std::memory_order_relaxed)) {
                    result = 0;
                    break;
                }
                pivot = Shared(s, first, step)[k];
            }
            const int from = std::max(step + 1, lo) - lo;
            if (from >= h)
                continue;
            T* col = &S(0, k);
            const T inverse = T(1.0) / pivot;
            for (int r = from; r < h; ++r)
                col[r] = Product(col[r], inverse);
            for (int c = k + 1; c < w; ++c)
                SubtractScaled(&S(0, c), col, pivotRow[c], from, h);
        }
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                At(lo + r, c0 + c) = S(r, c);
        return result;
    }

    // Shares out, piece by piece, what panel j0..j1-1 leaves to do: its exchanges and update on the
    // columns to its right (widest work first), its exchanges on the columns to its left, and the
    // rows of the panel before it, which no later step touches.
    void ShareTrailingWork(std::atomic<int>& next, int threads, int j0, int j1, int nb) {
        const int right = n_ - j1;
        int width = (right + 2 * threads - 1) / (2 * threads);
        width = std::clamp((width + 7) / 8 * 8, kMinimumUpdateColumns, kUpdateColumns);
        const int updates = (right + width - 1) / width;
        const int swaps = plan_.pivoting ? (j0 + kSwapColumns - 1) / kSwapColumns : 0;
        // Finished rows only with pivoting: without it the caller hands all rows over at the end.
        const int finishedFirst = plan_.rowsFinished && plan_.pivoting ? std::max(0, j0 - nb) : j0;
        const int finished = (j0 - finishedFirst + kFinishedRows - 1) / kFinishedRows;
        for (;;) {
            int i = next.fetch_add(1, std::memory_order_relaxed);
            if (i < updates) {
                const int c = j1 + i * width;
                UpdateColumns(j0, j1, c, std::min(n_, c + width));
                continue;
            }
            i -= updates;
            if (i < swaps) {
                const int c = i * kSwapColumns;
                SwapRows(j0, j1, c, std::min(j0, c + kSwapColumns));
                continue;
            }
            i -= swaps;
            if (i >= finished)
                return;
            const int r = finishedFirst + i * kFinishedRows;
            plan_.rowsFinished(r, std::min(j0, r + kFinishedRows));
        }
    }

    T& At(int i, int j) { return m_[static_cast<std::size_t>(i) * rs_ + static_cast<std::size_t>(j) * cs_]; }

    int Leaf(int c0, int c1) {
        const int w = c1 - c0;
        // Without pivoting only the diagonal block needs the column steps; the rows below follow from
        // one triangular solve with its upper factor.
        const int h = plan_.pivoting ? n_ - c0 : w;
        T* s = scratch_.data();
        auto S = [s, h](int r, int c) -> T& { return s[static_cast<std::size_t>(c) * h + r]; };
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                S(r, c) = At(c0 + r, c0 + c);
        int result = 1;
        for (int k = 0; k < w; ++k) {
            const int step = c0 + k;
            if (plan_.beginStep && !plan_.beginStep(stepOffset_ + step)) {
                result = 0;
                break;
            }
            T* col = &S(0, k);
            if (plan_.pivoting) {
                int p = k;
                double best = -1.0;
                const double* scale = plan_.scale + c0;
                bool stopped = false;
                for (int r = k; r < h; ++r) {
                    if (g_bStopRequested.load(std::memory_order_relaxed)) {
                        stopped = true;
                        break;
                    }
                    const double merit = scale[r] * Magnitude(col[r]);
                    if (merit >= best) {
                        best = merit;
                        p = r;
                    }
                }
                if (stopped) {
                    result = 0;
                    break;
                }
                if (p != k) {
                    for (int c = 0; c < w; ++c)
                        std::swap(S(p, c), S(k, c));
                    plan_.parity = -plan_.parity;
                    plan_.scale[c0 + p] = plan_.scale[step];
                }
                plan_.index[step] = c0 + p;
            }
            T& pivot = col[k];
            if (plan_.checkPivot && !plan_.checkPivot(stepOffset_ + step, pivot)) {
                result = 0;
                break;
            }
            if (plan_.divideByPivot && std::is_same_v<T, double>) {
                const T d = pivot;
                for (int r = k + 1; r < h; ++r)
                    col[r] /= d;
            } else if (plan_.divideByPivot) {
                // Complex division by the pivot, as one reciprocal and plain products.
                const T inverse = T(1.0) / pivot;
                for (int r = k + 1; r < h; ++r)
                    col[r] = Product(col[r], inverse);
            } else {
                const T inverse = T(1.0) / pivot;
                for (int r = k + 1; r < h; ++r)
                    col[r] = Product(col[r], inverse);
            }
            for (int c = k + 1; c < w; ++c) {
                T* target = &S(0, c);
                const T u = target[k];
                SubtractScaled(target, col, u, k + 1, h);
            }
            if (!result)
                break;
        }
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                At(c0 + r, c0 + c) = S(r, c);
        if (result && !plan_.pivoting && n_ > c1)
            TrsmUpperRight(rowMajor_, n_ - c1, w, &At(c0, c0), ld_, &At(c1, c0), ld_);
        return result;
    }

    T* m_;
    int n_;
    std::size_t rs_, cs_;
    int ld_;
    bool rowMajor_;
    LuPlan<T>& plan_;
    int stepOffset_;
    std::vector<T> scratch_;
};

// Recursive Cholesky on the lower triangle of a column-major matrix (contiguous columns).
template <class T>
class CholeskyEngine {
public:
    /// stepOffset is added to the step numbers passed to the hook, for an engine that works on a
    /// diagonal block of a larger matrix.
    CholeskyEngine(T* m, int n, int ld, CholeskyPlan<T>& plan, int stepOffset = 0)
        : m_(m), n_(n), ld_(ld), plan_(plan), stepOffset_(stepOffset) {}

    /// The column at which the last Factor failed (offset included).
    int FailedAt() const { return failedAt_; }

    /// By panels on a team of `threads` threads: the caller factors each diagonal block (its column
    /// steps and hook in order), the team solves for the rows below it, split by rows, then shares out
    /// the trailing update of the lower triangle by columns. After a failure at column k, columns
    /// 0..k-1 are complete on all rows, as with Factor.
    int FactorByTeam(int threads) {
        return RunPanelsOnTeam(
            n_, std::is_same_v<T, double> ? kPanelColumns : kComplexPanelColumns, threads,
            [&](int j0, int j1) { return FactorDiagonalBlock(j0, j1) != 0; },
            [&](int begin, int end, int j0, int j1) {
                TrsmLowerTransposeRight(end - begin, j1 - j0, &At(j0, j0), ld_, &At(begin, j0), ld_);
            },
            [&](std::atomic<int>& next, int j0, int j1) { ShareTrailingUpdate(next, threads, j0, j1); });
    }

    int Factor(int c0, int c1) {
        if (c1 - c0 <= kLeafColumns)
            return Leaf(c0, c1);
        int mid = c0 + (c1 - c0) / 2;
        mid = c0 + std::max(1, (mid - c0) / kLeafColumns) * kLeafColumns;
        if (!Factor(c0, mid))
            return 0;
        SyrkLower(c1 - mid, mid - c0, &At(mid, c0), ld_, &At(mid, mid), ld_);
        if (n_ > c1)
            Gemm(false, CblasTrans, n_ - c1, c1 - mid, mid - c0, &At(c1, c0), ld_, &At(mid, c0), ld_,
                 &At(c1, mid), ld_);
        return Factor(mid, c1);
    }

private:
    T& At(int i, int j) { return m_[static_cast<std::size_t>(j) * ld_ + i]; }

    // Factors the diagonal block j0..j1-1; after a failure inside it, completes the columns before the
    // failing one on the rows below the block too.
    int FactorDiagonalBlock(int j0, int j1) {
        CholeskyEngine block(&At(j0, j0), j1 - j0, ld_, plan_, j0);
        if (block.Factor(0, j1 - j0))
            return 1;
        const int done = block.FailedAt() - j0;
        if (done > 0 && n_ > j1)
            TrsmLowerTransposeRight(n_ - j1, done, &At(j0, j0), ld_, &At(j1, j0), ld_);
        return 0;
    }

    // Shares out the update of the lower triangle right of panel j0..j1-1 by pieces of columns, each
    // piece its diagonal block and the rows below it; the pieces with the most rows come first.
    void ShareTrailingUpdate(std::atomic<int>& next, int threads, int j0, int j1) {
        const int right = n_ - j1;
        int width = (right + 4 * threads - 1) / (4 * threads);
        width = std::clamp((width + 7) / 8 * 8, kMinimumUpdateColumns, kUpdateColumns);
        const int pieces = (right + width - 1) / width;
        for (;;) {
            const int i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= pieces)
                return;
            const int c0 = j1 + i * width;
            const int c1 = std::min(n_, c0 + width);
            SyrkLower(c1 - c0, j1 - j0, &At(c0, j0), ld_, &At(c0, c0), ld_);
            if (n_ > c1)
                Gemm(false, CblasTrans, n_ - c1, c1 - c0, j1 - j0, &At(c1, j0), ld_, &At(c0, j0), ld_,
                     &At(c1, c0), ld_);
        }
    }

    static bool NotPositive(double s) { return s <= 0.0; }
    static bool NotPositive(const Complex& s) { return s.real() <= 0.0; }

    // The diagonal block is factored column by column; the rows below it follow from one triangular
    // solve. After a failure at column k, columns c0..k-1 are still completed on all rows.
    int Leaf(int c0, int c1) {
        int done = c1;
        for (int k = c0; k < c1; ++k) {
            if (plan_.beginStep && !plan_.beginStep(stepOffset_ + k)) {
                done = k;
                break;
            }
            const T s = At(k, k);
            if (NotPositive(s)) {
                done = k;
                break;
            }
            const T d = std::sqrt(s);
            T* col = &At(0, k);
            col[k] = d;
            if constexpr (std::is_same_v<T, double>) {
                for (int i = k + 1; i < c1; ++i)
                    col[i] /= d;
            } else {
                const T inverse = T(1.0) / d;
                for (int i = k + 1; i < c1; ++i)
                    col[i] = Product(col[i], inverse);
            }
            for (int c = k + 1; c < c1; ++c)
                SubtractScaled(&At(0, c), col, col[c], c, c1);
        }
        if (done > c0 && n_ > c1)
            TrsmLowerTransposeRight(n_ - c1, done - c0, &At(c0, c0), ld_, &At(c1, c0), ld_);
        if (done < c1)
            failedAt_ = stepOffset_ + done;
        return done == c1 ? 1 : 0;
    }

    T* m_;
    int n_;
    int ld_;
    CholeskyPlan<T>& plan_;
    int stepOffset_;
    int failedAt_ = 0;
};

}  // namespace

namespace {

// Holds OpenBLAS at one thread while the look-ahead runs its own threads, each of which calls BLAS
// on its own piece; nested and concurrent holders share one saved thread count.
class SingleThreadedBlas {
public:
    SingleThreadedBlas() {
        std::lock_guard<std::mutex> lock(Mutex());
        if (Holders()++ == 0) {
            Saved() = openblas_get_num_threads();
            openblas_set_num_threads(1);
        }
        threads_ = Saved();
    }
    ~SingleThreadedBlas() {
        std::lock_guard<std::mutex> lock(Mutex());
        if (--Holders() == 0)
            openblas_set_num_threads(Saved());
    }
    SingleThreadedBlas(const SingleThreadedBlas&) = delete;
    SingleThreadedBlas& operator=(const SingleThreadedBlas&) = delete;
    /// The thread count BLAS had before the first holder.
    int SavedThreads() const { return threads_; }

private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static int& Holders() {
        static int holders = 0;
        return holders;
    }
    static int& Saved() {
        static int saved = 1;
        return saved;
    }
    int threads_ = 1;
};

// Below this order a team does not pay for itself; each thread of a team gets at least this many
// rows of the matrix.
constexpr int kTeamMinimumOrder = 2 * kPanelColumns + 1;
constexpr int kTeamMinimumRows = 64;

// Threads for a team on a matrix of order n, given the thread count BLAS was set to.
int TeamThreads(int blasThreads, int n) {
    return std::max(1, std::min({blasThreads, AvailableProcessors(), n / kTeamMinimumRows}));
}

// Processors that no other thread of the machine is running on at this moment: /proc/stat's
// procs_running counts every runnable thread, the caller's among them. All of them when unknown.
int FreeProcessors() {
    const int all = AvailableProcessors();
    std::FILE* f = std::fopen("/proc/stat", "r");
    if (f == nullptr)
        return all;
    int running = 0;
    char line[256];
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "procs_running %d", &running) == 1)
            break;
    std::fclose(f);
    return running > 0 ? std::clamp(all - (running - 1), 1, all) : all;
}

}  // namespace

int AvailableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int FactorisationThreads() {
    return std::min(openblas_get_num_threads(), AvailableProcessors());
}

template <class T>
int FactorLuBlocked(T* m, int n, int ld, bool rowMajor, LuPlan<T>& plan) {
    if (n <= 0)
        return 1;
    LuEngine<T> engine(m, n, ld, rowMajor, plan);
    // Holds BLAS at one thread when every processor is busy.
    std::optional<SingleThreadedBlas> busy;
    // Large matrices go to a team of threads; pivoting needs rows held contiguously there, since the
    // row exchanges are applied per piece of columns.
    if (n >= kTeamMinimumOrder && (rowMajor || !plan.pivoting)) {
        SingleThreadedBlas blas;
        const int threads = TeamThreads(blas.SavedThreads(), n);
        // The pivoted steps meet at a barrier every column: a member that another program's thread
        // keeps from its processor holds up the whole team each time, so the team takes only the
        // processors that are free, and at most half of the machine's: the more members, the likelier
        // one of them waits for its processor at a column (order 2000 on 16 processors of a virtual
        // machine: 40 ms with 8 members, 50-110 ms with 12, 220-470 ms with 16).
        const int pivotedThreads =
            plan.pivoting ? std::min({threads, FreeProcessors(), std::max(2, AvailableProcessors() / 2)}) : 1;
        if (pivotedThreads > 1)
            return engine.FactorByTeam(pivotedThreads);
        if (threads > 1 && !plan.pivoting) {
            const int ok = engine.FactorUnpivotedByTeam(threads);
            if (ok && plan.rowsFinished)
                ParallelRanges(n, plan.rowsFinished);
            return ok;
        }
        // No processor is free: the panels' products stay on this thread too, since BLAS threads
        // would wait for processors at every product as a team would at every column.
        if (threads > 1)
            busy.emplace();
    }
    const int ok = engine.FactorByPanels();
    if (ok && plan.rowsFinished)
        ParallelRanges(n, plan.rowsFinished);
    return ok;
}

template <class T>
int FactorCholeskyBlocked(T* m, int n, int ld, CholeskyPlan<T>& plan) {
    if (n <= 0)
        return 1;
    CholeskyEngine<T> engine(m, n, ld, plan);
    if (n >= kTeamMinimumOrder) {
        SingleThreadedBlas blas;
        const int threads = TeamThreads(blas.SavedThreads(), n);
        if (threads > 1)
            return engine.FactorByTeam(threads);
    }
    return engine.Factor(0, n);
}

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr int kParallelMinimumRows = 256;
}  // namespace

namespace {

// Each thread keeps its last work buffer, so that repeated factorisations do not fault fresh pages
// in again; a buffer above the cap is returned to the system at once.
constexpr std::size_t kCachedWorkCap = std::size_t(128) << 20;

struct CachedBuffer {
    void* data = nullptr;
    std::size_t bytes = 0;
    ~CachedBuffer() { std::free(data); }
};

thread_local CachedBuffer t_workCache;

// Bytes of physical memory; a work matrix larger than that is refused before any allocation. Asked
// of the system once: the query is a system call that takes a kernel lock, and small factorisations
// run it from many threads at once.
std::size_t PhysicalMemory() {
    static const std::size_t bytes = [] {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        if (pages <= 0 || pageSize <= 0)
            return std::numeric_limits<std::size_t>::max();
        return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
    }();
    return bytes;
}

void* AcquireBuffer(std::size_t bytes, std::size_t& granted) {
    if (bytes > PhysicalMemory())
        throw std::bad_alloc();
    if (t_workCache.data && t_workCache.bytes >= bytes) {
        void* p = t_workCache.data;
        granted = t_workCache.bytes;
        t_workCache.data = nullptr;
        t_workCache.bytes = 0;
        return p;
    }
    std::free(t_workCache.data);
    t_workCache.data = nullptr;
    t_workCache.bytes = 0;
    if (bytes >= 2 * kHugePage) {
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        if (void* p = std::aligned_alloc(kHugePage, rounded)) {
            madvise(p, rounded, MADV_HUGEPAGE);
            granted = rounded;
            return p;
        }
    }
    granted = (bytes + 63) / 64 * 64;
    void* p = std::aligned_alloc(64, granted);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void ReturnBuffer(void* p, std::size_t bytes) {
    if (!t_workCache.data && bytes <= kCachedWorkCap) {
        t_workCache.data = p;
        t_workCache.bytes = bytes;
        return;
    }
    std::free(p);
}

}  // namespace

template <class T>
WorkMatrix<T>::WorkMatrix(int n) {
    const std::size_t side = static_cast<std::size_t>(n > 0 ? n : 1);
    if (side > std::numeric_limits<std::size_t>::max() / sizeof(T) / side)
        throw std::bad_alloc();
    m_data = static_cast<T*>(AcquireBuffer(sizeof(T) * side * side, m_bytes));
}

template <class T>
WorkMatrix<T>::~WorkMatrix() {
    ReturnBuffer(m_data, m_bytes);
}

void ParallelRanges(int count, const std::function<void(int, int)>& body) {
    int threads = std::min(openblas_get_num_threads(), 8);
    if (count < kParallelMinimumRows || threads <= 1) {
        body(0, count);
        return;
    }
    threads = std::min(threads, count / (kParallelMinimumRows / 4));
    std::vector<std::thread> workers;
    const int chunk = (count + threads - 1) / threads;
    for (int t = 1; t < threads; ++t) {
        const int begin = t * chunk;
        const int end = std::min(count, begin + chunk);
        if (begin < end)
            workers.emplace_back(body, begin, end);
    }
    body(0, std::min(count, chunk));
    for (auto& w : workers)
        w.join();
}

template <class T>
void CopyToDense(T** a, int n, T* m) {
    ParallelRanges(n, [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
            std::memcpy(static_cast<void*>(m + static_cast<std::size_t>(i) * n), a[i], sizeof(T) * n);
    });
}

template <class T>
void CopyFromDense(const T* m, int n, T** a) {
    ParallelRanges(n, [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
            std::memcpy(static_cast<void*>(a[i]), m + static_cast<std::size_t>(i) * n, sizeof(T) * n);
    });
}

template class WorkMatrix<double>;
template class WorkMatrix<Complex>;
template int FactorLuBlocked<double>(double*, int, int, bool, LuPlan<double>&);
template int FactorLuBlocked<Complex>(Complex*, int, int, bool, LuPlan<Complex>&);
template int FactorCholeskyBlocked<double>(double*, int, int, CholeskyPlan<double>&);
template int FactorCholeskyBlocked<Complex>(Complex*, int, int, CholeskyPlan<Complex>&);
template void CopyToDense<double>(double**, int, double*);
template void CopyToDense<Complex>(Complex**, int, Complex*);
template void CopyFromDense<double>(const double*, int, double**);
template void CopyFromDense<Complex>(const Complex*, int, Complex**);

}  // namespace numeric::detail
