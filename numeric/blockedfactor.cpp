#include "numeric/blockedfactor.h"

#include <cblas.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "numeric/progress.h"

namespace numeric::detail {
namespace {

using Complex = std::complex<double>;

// Columns factored by plain code before the recursion hands over to block products.
constexpr int kLeafColumns = 16;

double Magnitude(double v) { return std::fabs(v); }
double Magnitude(const Complex& v) { return std::abs(v); }

CBLAS_ORDER Order(bool rowMajor) { return rowMajor ? CblasRowMajor : CblasColMajor; }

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
void SyrkLower(int n, int k, const double* a, int lda, double* c, int ldc) {
    cblas_dsyrk(CblasRowMajor, CblasLower, CblasNoTrans, n, k, -1.0, a, lda, 1.0, c, ldc);
}
void SyrkLower(int n, int k, const Complex* a, int lda, Complex* c, int ldc) {
    const Complex minusOne(-1.0, 0.0), one(1.0, 0.0);
    cblas_zsyrk(CblasRowMajor, CblasLower, CblasNoTrans, n, k, &minusOne, a, lda, &one, c, ldc);
}

template <class T>
class LuEngine {
public:
    LuEngine(T* m, int n, int ld, bool rowMajor, LuPlan<T>& plan)
        : m_(m), n_(n), rs_(rowMajor ? ld : 1), cs_(rowMajor ? 1 : ld), ld_(ld), rowMajor_(rowMajor),
          plan_(plan) {}

    int Factor(int c0, int c1) {
        if (c1 - c0 <= kLeafColumns) return Leaf(c0, c1);
        int mid = c0 + (c1 - c0) / 2;
        if (mid - c0 > kLeafColumns) mid = c0 + ((mid - c0) / kLeafColumns) * kLeafColumns;
        if (!Factor(c0, mid)) return 0;
        // U12 = L11⁻¹·A12, then A22 -= L21·U12 on the columns of the right half.
        TrsmUnitLowerLeft(rowMajor_, mid - c0, c1 - mid, &At(c0, c0), ld_, &At(c0, mid), ld_);
        if (n_ > mid)
            Gemm(rowMajor_, CblasNoTrans, n_ - mid, c1 - mid, mid - c0, &At(mid, c0), ld_, &At(c0, mid), ld_,
                 &At(mid, mid), ld_);
        return Factor(mid, c1);
    }

private:
    T& At(int i, int j) { return m_[static_cast<std::size_t>(i) * rs_ + static_cast<std::size_t>(j) * cs_]; }

    void SwapRows(int p, int k) {
        if (rowMajor_) {
            std::swap_ranges(&At(p, 0), &At(p, 0) + n_, &At(k, 0));
        } else {
            for (int j = 0; j < n_; ++j) std::swap(At(p, j), At(k, j));
        }
    }

    int Leaf(int c0, int c1) {
        for (int k = c0; k < c1; ++k) {
            if (plan_.beginStep && !plan_.beginStep(k)) return 0;
            if (plan_.pivoting) {
                int p = k;
                double best = -1.0;
                for (int i = k; i < n_; ++i) {
                    if (g_bStopRequested.load(std::memory_order_relaxed)) return 0;
                    const double merit = plan_.scale[i] * Magnitude(At(i, k));
                    if (merit >= best) {
                        best = merit;
                        p = i;
                    }
                }
                if (p != k) {
                    SwapRows(p, k);
                    plan_.parity = -plan_.parity;
                    plan_.scale[p] = plan_.scale[k];
                }
                plan_.index[k] = p;
            }
            T& pivot = At(k, k);
            if (plan_.checkPivot && !plan_.checkPivot(k, pivot)) return 0;
            if (k + 1 >= n_) continue;
            const T factor = plan_.divideByPivot ? pivot : T(1.0) / pivot;
            if (rowMajor_) {
                for (int i = k + 1; i < n_; ++i) {
                    T* row = &At(i, 0);
                    T l = plan_.divideByPivot ? row[k] / factor : row[k] * factor;
                    row[k] = l;
                    const T* u = &At(k, 0);
                    for (int c = k + 1; c < c1; ++c) row[c] -= l * u[c];
                }
            } else {
                T* col = &At(0, k);
                for (int i = k + 1; i < n_; ++i) col[i] = plan_.divideByPivot ? col[i] / factor : col[i] * factor;
                for (int c = k + 1; c < c1; ++c) {
                    T* target = &At(0, c);
                    const T u = At(k, c);
                    for (int i = k + 1; i < n_; ++i) target[i] -= col[i] * u;
                }
            }
        }
        return 1;
    }

    T* m_;
    int n_;
    std::size_t rs_, cs_;
    int ld_;
    bool rowMajor_;
    LuPlan<T>& plan_;
};

template <class T>
class CholeskyEngine {
public:
    CholeskyEngine(T* m, int n, int ld, CholeskyPlan<T>& plan) : m_(m), n_(n), ld_(ld), plan_(plan) {}

    int Factor(int c0, int c1) {
        if (c1 - c0 <= kLeafColumns) return Leaf(c0, c1);
        int mid = c0 + (c1 - c0) / 2;
        if (mid - c0 > kLeafColumns) mid = c0 + ((mid - c0) / kLeafColumns) * kLeafColumns;
        if (!Factor(c0, mid)) return 0;
        SyrkLower(c1 - mid, mid - c0, &At(mid, c0), ld_, &At(mid, mid), ld_);
        if (n_ > c1)
            Gemm(true, CblasTrans, n_ - c1, c1 - mid, mid - c0, &At(c1, c0), ld_, &At(mid, c0), ld_, &At(c1, mid),
                 ld_);
        return Factor(mid, c1);
    }

private:
    T& At(int i, int j) { return m_[static_cast<std::size_t>(i) * ld_ + j]; }

    static bool NotPositive(double s) { return s <= 0.0; }
    static bool NotPositive(const Complex& s) { return s.real() <= 0.0; }

    int Leaf(int c0, int c1) {
        for (int k = c0; k < c1; ++k) {
            if (plan_.beginStep && !plan_.beginStep(k)) return 0;
            const T s = At(k, k);
            if (NotPositive(s)) return 0;
            const T d = std::sqrt(s);
            At(k, k) = d;
            for (int i = k + 1; i < n_; ++i) {
                T* row = &At(i, 0);
                const T l = row[k] / d;
                row[k] = l;
                const int last = std::min(c1, i + 1);
                for (int c = k + 1; c < last; ++c) row[c] -= l * At(c, k);
            }
        }
        return 1;
    }

    T* m_;
    int n_;
    int ld_;
    CholeskyPlan<T>& plan_;
};

}  // namespace

template <class T>
int FactorLuBlocked(T* m, int n, int ld, bool rowMajor, LuPlan<T>& plan) {
    if (n <= 0) return 1;
    LuEngine<T> engine(m, n, ld, rowMajor, plan);
    return engine.Factor(0, n);
}

template <class T>
int FactorCholeskyBlocked(T* m, int n, int ld, CholeskyPlan<T>& plan) {
    if (n <= 0) return 1;
    CholeskyEngine<T> engine(m, n, ld, plan);
    return engine.Factor(0, n);
}

template <class T>
void CopyToDense(T** a, int n, T* m) {
    for (int i = 0; i < n; ++i) std::memcpy(static_cast<void*>(m + static_cast<std::size_t>(i) * n), a[i], sizeof(T) * n);
}

template <class T>
void CopyFromDense(const T* m, int n, T** a) {
    for (int i = 0; i < n; ++i)
        std::memcpy(static_cast<void*>(a[i]), m + static_cast<std::size_t>(i) * n, sizeof(T) * n);
}

template int FactorLuBlocked<double>(double*, int, int, bool, LuPlan<double>&);
template int FactorLuBlocked<Complex>(Complex*, int, int, bool, LuPlan<Complex>&);
template int FactorCholeskyBlocked<double>(double*, int, int, CholeskyPlan<double>&);
template int FactorCholeskyBlocked<Complex>(Complex*, int, int, CholeskyPlan<Complex>&);
template void CopyToDense<double>(double**, int, double*);
template void CopyToDense<Complex>(Complex**, int, Complex*);
template void CopyFromDense<double>(const double*, int, double**);
template void CopyFromDense<Complex>(const Complex*, int, Complex**);

}  // namespace numeric::detail
