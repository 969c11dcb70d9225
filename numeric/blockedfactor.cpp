#include "numeric/blockedfactor.h"

#include <cblas.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include <sys/mman.h>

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
// Width of the complex panels factored ahead.
constexpr int kComplexLookAheadColumns = 96;
// Rows per piece of the next panel's update.
constexpr int kMinimumRowPiece = 128;
// Rows per piece of finished rows handed to the plan.
constexpr int kFinishedRows = 64;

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

// Recursive LU (left half, block update, right half). Factor(c0, c1) factors the columns c0..c1-1
// on rows c0..n-1 and applies its row exchanges to those columns only; the caller applies them to
// the other columns, so that at the top every row exchange has moved whole rows. The columns of a
// leaf are factored in a column-major scratch copy, where the pivot search and the rank-one updates
// run over contiguous memory.
template <class T>
class LuEngine {
public:
    LuEngine(T* m, int n, int ld, bool rowMajor, LuPlan<T>& plan)
        : m_(m),
          n_(n),
          rs_(rowMajor ? ld : 1),
          cs_(rowMajor ? 1 : ld),
          ld_(ld),
          rowMajor_(rowMajor),
          plan_(plan),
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

    /// Right-looking by panels with look-ahead, on `threads` threads (the caller's included). Each
    /// round first brings the next panel up to date (its product split by rows between all
    /// threads); then the caller factors that panel while the helpers apply the current panel to the
    /// rest of the trailing columns and its row exchanges to the finished columns on its left, piece
    /// by piece, each piece with single-threaded BLAS. The column steps still run on the caller's
    /// thread, one column at a time and in ascending order.
    int FactorWithLookAhead(int threads) {
        // Complex products carry four times the work per element: narrower panels keep the
        // products efficient and shorten the panel steps that the other threads wait for.
        const int nb = std::is_same_v<T, double> ? PanelWidth() : kComplexLookAheadColumns;
        WorkerTeam team(threads - 1);
        if (!Factor(0, std::min(n_, nb)))
            return 0;
        enum class Kind { Update, Swap, Finished };
        struct Piece {
            int begin, end;
            Kind kind;
        };
        std::vector<Piece> pieces;
        for (int j0 = 0; j0 < n_; j0 += nb) {
            const int j1 = std::min(n_, j0 + nb);
            const int j2 = std::min(n_, j1 + nb);
            // The next panel's rows below the current panel, in about two pieces per thread.
            const int rowsBelow = n_ - j1;
            const int rowPiece = std::max(kMinimumRowPiece, (rowsBelow + 2 * threads - 1) / (2 * threads));
            const int rowPieces = rowsBelow > 0 ? (rowsBelow + rowPiece - 1) / rowPiece : 0;
            // The heavy updates first, the row exchanges on the left fill the gaps at the end.
            pieces.clear();
            for (int c = j2; c < n_; c += kUpdateColumns)
                pieces.push_back({c, std::min(n_, c + kUpdateColumns), Kind::Update});
            for (int c = 0; c < j0; c += kSwapColumns)
                pieces.push_back({c, std::min(j0, c + kSwapColumns), Kind::Swap});
            // The rows of the panel before the current one are final: no later exchange reaches them.
            if (plan_.rowsFinished)
                for (int r = std::max(0, j0 - nb); r < j0; r += kFinishedRows)
                    pieces.push_back({r, std::min(j0, r + kFinishedRows), Kind::Finished});
            if (rowPieces > 0) {
                SwapRows(j0, j1, j1, j2);
                TrsmUnitLowerLeft(rowMajor_, j1 - j0, j2 - j1, &At(j0, j0), ld_, &At(j0, j1), ld_);
            }
            std::atomic<int> nextRows{0};
            std::atomic<int> rowsDone{0};
            std::atomic<int> next{0};
            std::atomic<int> cancelled{0};
            auto shareRows = [&] {
                for (;;) {
                    const int i = nextRows.fetch_add(1, std::memory_order_relaxed);
                    if (i >= rowPieces)
                        return;
                    const int r0 = j1 + i * rowPiece;
                    const int r1 = std::min(n_, r0 + rowPiece);
                    Gemm(rowMajor_, CblasNoTrans, r1 - r0, j2 - j1, j1 - j0, &At(r0, j0), ld_, &At(j0, j1),
                         ld_, &At(r0, j1), ld_);
                    rowsDone.fetch_add(1, std::memory_order_release);
                }
            };
            const std::function<void()> work = [&] {
                shareRows();
                for (;;) {
                    const int i = next.fetch_add(1, std::memory_order_relaxed);
                    if (i >= static_cast<int>(pieces.size()) || cancelled.load(std::memory_order_relaxed))
                        return;
                    const Piece& piece = pieces[static_cast<std::size_t>(i)];
                    switch (piece.kind) {
                        case Kind::Update:
                            UpdateColumns(j0, j1, piece.begin, piece.end);
                            break;
                        case Kind::Swap:
                            SwapRows(j0, j1, piece.begin, piece.end);
                            break;
                        case Kind::Finished:
                            plan_.rowsFinished(piece.begin, piece.end);
                            break;
                    }
                }
            };
            team.Start(work);
            int ok = 1;
            if (rowPieces > 0) {
                shareRows();
                while (rowsDone.load(std::memory_order_acquire) < rowPieces)
                    std::this_thread::yield();
                ok = Factor(j1, j2);
                if (!ok)
                    cancelled.store(1, std::memory_order_relaxed);
            }
            work();
            team.Wait();
            if (!ok)
                return 0;
            if (j1 >= n_ && plan_.rowsFinished)
                plan_.rowsFinished(j0, n_);
        }
        return 1;
    }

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
            if (plan_.beginStep && !plan_.beginStep(step)) {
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
            if (plan_.checkPivot && !plan_.checkPivot(step, pivot)) {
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
    std::vector<T> scratch_;
};

// Recursive Cholesky on the lower triangle of a column-major matrix (contiguous columns).
template <class T>
class CholeskyEngine {
public:
    CholeskyEngine(T* m, int n, int ld, CholeskyPlan<T>& plan) : m_(m), n_(n), ld_(ld), plan_(plan) {}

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

    static bool NotPositive(double s) { return s <= 0.0; }
    static bool NotPositive(const Complex& s) { return s.real() <= 0.0; }

    // The diagonal block is factored column by column; the rows below it follow from one triangular
    // solve. After a failure at column k, columns c0..k-1 are still completed on all rows.
    int Leaf(int c0, int c1) {
        int done = c1;
        for (int k = c0; k < c1; ++k) {
            if (plan_.beginStep && !plan_.beginStep(k)) {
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
        return done == c1 ? 1 : 0;
    }

    T* m_;
    int n_;
    int ld_;
    CholeskyPlan<T>& plan_;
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

// Below this order the look-ahead's threads do not pay for themselves.
constexpr int kLookAheadMinimumOrder = 2 * kPanelColumns + 1;
constexpr int kMaximumThreads = 8;

}  // namespace

template <class T>
int FactorLuBlocked(T* m, int n, int ld, bool rowMajor, LuPlan<T>& plan) {
    if (n <= 0)
        return 1;
    LuEngine<T> engine(m, n, ld, rowMajor, plan);
    // Pivoting on rows held contiguously: the look-ahead with row exchanges per piece of columns.
    if (plan.pivoting && rowMajor && n >= kLookAheadMinimumOrder) {
        SingleThreadedBlas blas;
        const int threads = std::min(blas.SavedThreads(), kMaximumThreads);
        if (threads > 1)
            return engine.FactorWithLookAhead(threads);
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
    return engine.Factor(0, n);
}

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr int kParallelMinimumRows = 256;
}  // namespace

namespace {

// Each thread keeps its last work buffer, so that repeated factorisations do not fault fresh pages
// in again; a buffer above the cap is returned to the system at once.
constexpr std::size_t kCachedWorkCap = std::size_t(512) << 20;

struct CachedBuffer {
    void* data = nullptr;
    std::size_t bytes = 0;
    ~CachedBuffer() { std::free(data); }
};

thread_local CachedBuffer t_workCache;

void* AcquireBuffer(std::size_t bytes, std::size_t& granted) {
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
