#include "numeric/blockedfactor.h"

#include <cblas.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "common/parallelfor.h"
#include "common/parallelpolicy.h"
#include "numeric/blasthreads.h"
#include "numeric/layoutcopies.h"
#include "numeric/progress.h"

namespace numeric::detail {
namespace {

using Complex = std::complex<double>;

// Columns factored by plain code before the recursion hands over to block products.
constexpr int kLeafColumns = 16;
// Width of the panels of the right-looking LU; the panels themselves are factored recursively.
constexpr int kPanelColumns = 192;
// Row exchanges of at least this many elements are spread over threads.
constexpr long long kParallelSwapWork = 256LL * 256;
// Rows per piece of finished rows handed to the plan, and of the copies shared out between threads.
constexpr int kFinishedRows = 64;
// Copies of fewer rows than this stay on the calling thread.
constexpr int kParallelMinimumRows = 256;

double Magnitude(double v) {
    return std::fabs(v);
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
// B = B·L⁻ᵀ with L the lower triangle of l, no conjugation.
void TrsmLowerTransposeRight(bool rowMajor, int m, int n, const double* l, int ldl, double* b, int ldb) {
    cblas_dtrsm(Order(rowMajor), CblasRight, CblasLower, CblasTrans, CblasNonUnit, m, n, 1.0, l, ldl, b, ldb);
}
void TrsmLowerTransposeRight(bool rowMajor, int m, int n, const Complex* l, int ldl, Complex* b, int ldb) {
    const Complex one(1.0, 0.0);
    cblas_ztrsm(Order(rowMajor), CblasRight, CblasLower, CblasTrans, CblasNonUnit, m, n, &one, l, ldl, b,
                ldb);
}

// The lower triangle of C = C - A·Aᵀ.
void SyrkLower(bool rowMajor, int n, int k, const double* a, int lda, double* c, int ldc) {
    cblas_dsyrk(Order(rowMajor), CblasLower, CblasNoTrans, n, k, -1.0, a, lda, 1.0, c, ldc);
}
void SyrkLower(bool rowMajor, int n, int k, const Complex* a, int lda, Complex* c, int ldc) {
    const Complex minusOne(-1.0, 0.0), one(1.0, 0.0);
    cblas_zsyrk(Order(rowMajor), CblasLower, CblasNoTrans, n, k, &minusOne, a, lda, &one, c, ldc);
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

    static int PanelWidth() { return kPanelColumns; }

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

// Recursive Cholesky on the lower triangle of a column-major or row-major matrix.
template <class T>
class CholeskyEngine {
public:
    /// stepOffset is added to the step numbers passed to the hook, for an engine that works on a
    /// diagonal block of a larger matrix.
    CholeskyEngine(T* m, int n, int ld, bool rowMajor, CholeskyPlan<T>& plan, int stepOffset = 0)
        : m_(m),
          n_(n),
          ld_(ld),
          rs_(rowMajor ? ld : 1),
          cs_(rowMajor ? 1 : ld),
          rowMajor_(rowMajor),
          plan_(plan),
          stepOffset_(stepOffset) {}

    /// The column at which the last Factor failed (offset included).
    int FailedAt() const { return failedAt_; }

    int Factor(int c0, int c1) {
        if (c1 - c0 <= kLeafColumns)
            return Leaf(c0, c1);
        int mid = c0 + (c1 - c0) / 2;
        mid = c0 + std::max(1, (mid - c0) / kLeafColumns) * kLeafColumns;
        if (!Factor(c0, mid))
            return 0;
        SyrkLower(rowMajor_, c1 - mid, mid - c0, &At(mid, c0), ld_, &At(mid, mid), ld_);
        if (n_ > c1)
            Gemm(rowMajor_, CblasTrans, n_ - c1, c1 - mid, mid - c0, &At(c1, c0), ld_, &At(mid, c0), ld_,
                 &At(c1, mid), ld_);
        return Factor(mid, c1);
    }

private:
    T& At(int i, int j) { return m_[static_cast<std::size_t>(i) * rs_ + static_cast<std::size_t>(j) * cs_]; }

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
            At(k, k) = d;
            if (rowMajor_) {
                // The same operations in the same order as on columns, on the strided column.
                if constexpr (std::is_same_v<T, double>) {
                    for (int i = k + 1; i < c1; ++i)
                        At(i, k) /= d;
                } else {
                    const T inverse = T(1.0) / d;
                    for (int i = k + 1; i < c1; ++i)
                        At(i, k) = Product(At(i, k), inverse);
                }
                for (int c = k + 1; c < c1; ++c) {
                    const T u = At(c, k);
                    for (int i = c; i < c1; ++i)
                        At(i, c) -= Product(At(i, k), u);
                }
                continue;
            }
            T* col = &At(0, k);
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
            TrsmLowerTransposeRight(rowMajor_, n_ - c1, done - c0, &At(c0, c0), ld_, &At(c1, c0), ld_);
        if (done < c1)
            failedAt_ = stepOffset_ + done;
        return done == c1 ? 1 : 0;
    }

    T* m_;
    int n_;
    int ld_;
    std::size_t rs_, cs_;
    bool rowMajor_;
    CholeskyPlan<T>& plan_;
    int stepOffset_;
    int failedAt_ = 0;
};

}  // namespace

namespace {

extern "C" {
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dlaswp_(const int* n, double* a, const int* lda, const int* k1, const int* k2, const int* ipiv,
             const int* incx);
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info, std::size_t uploLength);
}

// BLAS threads for a factorisation of `flops` operations: as many as its size pays for (the
// measured thresholds of common/parallelpolicy.h) and the machine has idle.
int FactorisationThreads(double flops, double flopsPerThread) {
    return parallel::InsideParallelWork() ? 1 : parallel::ThreadsForWork(flops, flopsPerThread);
}

double LuFlops(int n, bool complex) {
    return (complex ? 4.0 : 1.0) * 2.0 / 3.0 * n * static_cast<double>(n) * n;
}

// Columns of the panels that LAPACK factors at a time between two polls of the hooks: the whole
// matrix up to `wholeUpTo`, else about an eighth of it, wide enough that the panels' own
// factorisations and exchanges stay a small part of the work.
int LapackPanelColumns(int n, int wholeUpTo) {
    if (n <= wholeUpTo)
        return n;
    return (n / 8 + 63) / 64 * 64;
}
// The LU is handed over whole up to an order that takes a fraction of a second (about 0.15 s at 4096
// on 16 processors): LAPACK's own factorisation of the whole runs 15-20 % faster than the same work
// in panels at order 3000. The Cholesky factorisation is the other way round on several threads (the
// whole of order 3000 took twice as long as its panels on 16, 6 % longer on 4), so its panels start
// at 2048; on one thread, as a busy machine leaves it, the whole runs 3-4 % faster than the panels
// at order 3000 and is handed over up to the LU's order (about 0.5 s at 4096).
constexpr int kLuWholeMatrixUpTo = 4096;
constexpr int kCholeskyWholeMatrixUpTo = 2048;
constexpr int kCholeskyWholeMatrixOnOneThreadUpTo = kLuWholeMatrixUpTo;

// Runs body(begin, end) over tiles of `tile` rows of [0, count) on the pool when the work is large.
void ForTiles(int count, int tile, const std::function<void(int, int)>& body) {
    const int tiles = (count + tile - 1) / tile;
    auto run = [&](int t) { body(t * tile, std::min(count, (t + 1) * tile)); };
    if (count < kParallelMinimumRows || parallel::InsideParallelWork()) {
        for (int t = 0; t < tiles; ++t)
            run(t);
        return;
    }
    static ParallelCost cost;
    ParallelFor(cost, tiles, run);
}

}  // namespace

int FactorScaledLuByLapack(double* const* a, int n, double* c, double* scale, int* index, double& parity,
                           const std::function<bool(int)>& beginStep, double minimumPivot) {
    if (n <= 0)
        return 1;
    // scale[i] = 1 / (row i's largest magnitude) and c(i, j) = scale[i]·a[i][j], so that plain partial
    // pivoting picks the row of the largest scaled merit.
    CopyScaledToColumns(a, n, c, scale);
    bool zeroRow = false;
    for (int i = 0; i < n && !zeroRow; ++i)
        zeroRow = scale[i] == 0.0;
    // An all-zero row is the caller's to repair or refuse.
    if (zeroRow)
        return -1;
    std::vector<int> pivots(static_cast<std::size_t>(n));
    // perm[i]: the row of a that stands at row i of c now.
    std::vector<int> perm(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        perm[static_cast<std::size_t>(i)] = i;
    auto C = [c, n](int i, int j) -> double* { return c + static_cast<std::size_t>(j) * n + i; };
    const int nb = LapackPanelColumns(n, kLuWholeMatrixUpTo);
    const numeric::BlasThreads blas(FactorisationThreads(LuFlops(n, false), parallel::kLuFlopsPerThread));
    const int one = 1;
    for (int j0 = 0; j0 < n; j0 += nb) {
        const int j1 = std::min(n, j0 + nb);
        for (int k = j0; k < j1; ++k)
            if (beginStep && !beginStep(k))
                return 0;
        const int rows = n - j0, width = j1 - j0;
        int info = 0;
        dgetrf_(&rows, &width, C(j0, j0), &n, &pivots[static_cast<std::size_t>(j0)], &info);
        for (int k = j0; k < j1; ++k) {
            int& p = pivots[static_cast<std::size_t>(k)];
            p += j0;  // 1-based row of the whole matrix
            std::swap(perm[static_cast<std::size_t>(k)], perm[static_cast<std::size_t>(p - 1)]);
            // The pivot of the unscaled matrix is U'(k, k) over the scale of its row: one the caller's
            // rule would repair is left to the caller's own kernel.
            const double pivot = *C(k, k) / scale[perm[static_cast<std::size_t>(k)]];
            if (!(std::fabs(pivot) >= minimumPivot) || !std::isfinite(pivot))
                return -1;
        }
        const int k1 = j0 + 1, k2 = j1;
        if (j0 > 0)
            dlaswp_(&j0, c, &n, &k1, &k2, pivots.data(), &one);
        if (j1 < n) {
            const int right = n - j1;
            dlaswp_(&right, C(0, j1), &n, &k1, &k2, pivots.data(), &one);
            cblas_dtrsm(CblasColMajor, CblasLeft, CblasLower, CblasNoTrans, CblasUnit, width, right, 1.0,
                        C(j0, j0), n, C(j0, j1), n);
            cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, right, right, width, -1.0, C(j1, j0), n,
                        C(j0, j1), n, 1.0, C(j1, j1), n);
        }
    }
    // P·D·A = L'·U' with D the row scales; with D' = P·D·Pᵀ (the scale of the row now at i, d'_i),
    // P·A = (D'⁻¹·L'·D')·(D'⁻¹·U'): L(i, j) = L'(i, j)·d'_j / d'_i, U(i, j) = U'(i, j) / d'_i.
    std::vector<double> d(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        d[static_cast<std::size_t>(i)] = scale[perm[static_cast<std::size_t>(i)]];
    CopyUnscaledToRows(c, n, d.data(), a);
    for (int k = 0; k < n; ++k) {
        index[k] = pivots[static_cast<std::size_t>(k)] - 1;
        if (index[k] != k)
            parity = -parity;
    }
    return 1;
}

template <class T>
int FactorLuBlocked(T* m, int n, int ld, bool rowMajor, LuPlan<T>& plan) {
    if (n <= 0)
        return 1;
    LuEngine<T> engine(m, n, ld, rowMajor, plan);
    int ok = 0;
    {
        const numeric::BlasThreads blas(
            FactorisationThreads(LuFlops(n, !std::is_same_v<T, double>), parallel::kLuFlopsPerThread));
        ok = engine.FactorByPanels();
    }
    if (ok && plan.rowsFinished)
        ParallelRanges(n, plan.rowsFinished);
    return ok;
}

namespace {

// The real Cholesky through LAPACK, by panels: each diagonal block by dpotrf, the rows below it by
// one triangular solve, the rest of the lower triangle by one symmetric update. A row-major lower
// triangle is the upper triangle of LAPACK's column-major reading, whose factorisation ('U') runs
// 10-40 % faster on this machine's OpenBLAS than the lower one of the same matrix. A diagonal block
// that LAPACK finds not positive is factored again from a copy by the column steps, which decide
// where the factorisation stops and complete the columns before that on every row.
int FactorCholeskyByLapack(double* m, int n, int ld, bool rowMajor, CholeskyPlan<double>& plan) {
    const std::size_t rs = rowMajor ? ld : 1, cs = rowMajor ? 1 : ld;
    auto At = [m, rs, cs](int i, int j) {
        return m + static_cast<std::size_t>(i) * rs + static_cast<std::size_t>(j) * cs;
    };
    // Row or column t of the lower triangle of the w x w block at j0, the part held contiguously.
    auto Line = [&](int j0, int w, int t) -> std::pair<double*, int> {
        if (rowMajor)
            return {At(j0 + t, j0), t + 1};
        return {At(j0 + t, j0 + t), w - t};
    };
    const numeric::BlasThreads blas(
        FactorisationThreads(LuFlops(n, false) / 2.0, parallel::kCholeskyLapackFlopsPerThread));
    const int nb = LapackPanelColumns(
        n, blas.Threads() == 1 ? kCholeskyWholeMatrixOnOneThreadUpTo : kCholeskyWholeMatrixUpTo);
    std::vector<double> saved;
    for (int j0 = 0; j0 < n; j0 += nb) {
        const int j1 = std::min(n, j0 + nb);
        const int w = j1 - j0;
        if (plan.beginStep && !plan.beginStep(j0))
            return 0;
        // The first block is the caller's matrix as it stands elsewhere, which it can give again: no
        // copy of it (the whole lower triangle up to order 2048) on the way of every factorisation.
        const bool reload = j0 == 0 && plan.reloadLeadingBlock;
        if (!reload) {
            saved.resize(static_cast<std::size_t>(w) * w);
            for (int t = 0; t < w; ++t) {
                const auto [line, length] = Line(j0, w, t);
                std::copy(line, line + length, saved.begin() + static_cast<std::ptrdiff_t>(t) * w);
            }
        }
        int info = 0;
        const char uplo = rowMajor ? 'U' : 'L';
        dpotrf_(&uplo, &w, At(j0, j0), &ld, &info, 1);
        if (info != 0) {
            if (reload) {
                plan.reloadLeadingBlock(w);
            } else {
                for (int t = 0; t < w; ++t) {
                    const auto [line, length] = Line(j0, w, t);
                    const auto from = saved.begin() + static_cast<std::ptrdiff_t>(t) * w;
                    std::copy(from, from + length, line);
                }
            }
            CholeskyEngine<double> block(At(j0, j0), w, ld, rowMajor, plan, j0);
            if (!block.Factor(0, w)) {
                const int done = block.FailedAt() - j0;
                if (done > 0 && n > j1)
                    TrsmLowerTransposeRight(rowMajor, n - j1, done, At(j0, j0), ld, At(j1, j0), ld);
                return 0;
            }
        }
        if (j1 < n)
            TrsmLowerTransposeRight(rowMajor, n - j1, w, At(j0, j0), ld, At(j1, j0), ld);
        // Columns j0..j1-1 are complete on every row: a stop from here on keeps them.
        for (int k = j0 + 1; k < j1; ++k)
            if (plan.beginStep && !plan.beginStep(k))
                return 0;
        if (j1 < n)
            SyrkLower(rowMajor, n - j1, w, At(j1, j0), ld, At(j1, j1), ld);
    }
    return 1;
}

}  // namespace

template <class T>
int FactorCholeskyBlocked(T* m, int n, int ld, bool rowMajor, CholeskyPlan<T>& plan) {
    if (n <= 0)
        return 1;
    // LAPACK's complex factorisation is the Hermitian one; the complex symmetric one is the column
    // steps' alone.
    if constexpr (std::is_same_v<T, double>) {
        if (n >= kLapackMinimumOrder)
            return FactorCholeskyByLapack(m, n, ld, rowMajor, plan);
    }
    CholeskyEngine<T> engine(m, n, ld, rowMajor, plan);
    const numeric::BlasThreads blas(FactorisationThreads(LuFlops(n, !std::is_same_v<T, double>) / 2.0,
                                                         parallel::kCholeskyFlopsPerThread));
    return engine.Factor(0, n);
}

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;
}  // namespace

namespace {

// Each thread keeps its last work buffer, so that repeated factorisations (a sweep of frequencies
// factors the same order again and again) do not fault fresh pages in again: at order 8000 faulting
// in the 512 MB took 0.2-0.8 s of a 2-3.5 s LU on four processors. A buffer above this size is kept
// too, but its pages are left for the system to take back whenever it needs memory (MADV_FREE); the
// pages it has not taken serve the next factorisation as they are.
constexpr std::size_t kKeptResidentUpTo = std::size_t(128) << 20;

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

// Leaves the whole pages of [p, p + bytes) for the system to take back; false when it cannot.
bool LeavePagesToTheSystem(void* p, std::size_t bytes) {
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0)
        return false;
    const auto page = static_cast<std::uintptr_t>(pageSize);
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(p) + page - 1) / page * page;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + bytes) / page * page;
    return end <= begin || madvise(reinterpret_cast<void*>(begin), end - begin, MADV_FREE) == 0;
}

// `used`: the bytes the factorisation may have written; the pages beyond them were left to the
// system when an earlier, larger one returned the buffer, or were never touched.
void ReturnBuffer(void* p, std::size_t bytes, std::size_t used) {
    if (!t_workCache.data &&
        (bytes <= kKeptResidentUpTo || LeavePagesToTheSystem(p, std::min(bytes, used)))) {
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
    m_used = sizeof(T) * side * side;
    m_data = static_cast<T*>(AcquireBuffer(m_used, m_bytes));
}

template <class T>
WorkMatrix<T>::~WorkMatrix() {
    ReturnBuffer(m_data, m_bytes, m_used);
}

void ParallelRanges(int count, const std::function<void(int, int)>& body) {
    ForTiles(count, kFinishedRows, body);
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
template int FactorCholeskyBlocked<double>(double*, int, int, bool, CholeskyPlan<double>&);
template int FactorCholeskyBlocked<Complex>(Complex*, int, int, bool, CholeskyPlan<Complex>&);
template void CopyToDense<double>(double**, int, double*);
template void CopyToDense<Complex>(Complex**, int, Complex*);
template void CopyFromDense<double>(const double*, int, double**);
template void CopyFromDense<Complex>(const Complex*, int, Complex**);

}  // namespace numeric::detail
