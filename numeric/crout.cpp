#include "numeric/crout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "numeric/blockedfactor.h"
#include "numeric/blockedsubstitution.h"
#include "numeric/layoutcopies.h"
#include "numeric/progress.h"
#include "numeric/rawarrays.h"
#include "numeric/squareblock.h"

namespace {

using Complex = std::complex<double>;

double Magnitude(double v) {
    return std::fabs(v);
}
double Magnitude(const Complex& v) {
    return std::abs(v);
}
bool IsZero(double v) {
    return v == 0.0;
}
bool IsZero(const Complex& v) {
    return v.real() == 0.0 && v.imag() == 0.0;
}

enum class PivotRule { Fail, FixAndCount, Repair };

// The Crout form of A is the unpivoted LU form of Aᵀ: the row-major copy of A read column-major.
template <class T>
int CroutImpl(T** a, int n, PivotRule rule, double threshold, int* count, const char* text, int progressTotal,
              bool progressOnInnerSteps) {
    if (count)
        *count = 0;
    if (n < 1)
        return 1;  // nothing to factor, nothing read
    if (rule == PivotRule::Fail && Magnitude(a[0][0]) < threshold)
        return 0;
    if (n < 2) {
        if (rule != PivotRule::Fail && Magnitude(a[0][0]) < threshold) {
            a[0][0] = T(1.0);
            if (count)
                ++*count;
        }
        return 1;
    }
    numeric::detail::LuPlan<T> plan;
    plan.divideByPivot = true;
    if (progressOnInnerSteps) {
        plan.beginStep = [=](int k) {
            if (k < 1 || k > n - 2)
                return true;
            return ReportProgress(k, progressTotal, text, 0) != 0;
        };
    }
    plan.checkPivot = [&](int, T& pivot) {
        if (Magnitude(pivot) >= threshold)
            return true;
        if (rule == PivotRule::Fail)
            return false;
        pivot = T(1.0);
        if (count)
            ++*count;
        return true;
    };
    // Rows of one block are factored where they are; separate rows through a dense work copy.
    if (const std::ptrdiff_t stride = numeric::UniformRowStride(a, n); stride > 0 && stride <= INT_MAX)
        return numeric::detail::FactorLuBlocked(a[0], n, static_cast<int>(stride), false, plan);
    std::optional<numeric::detail::WorkMatrix<T>> work;
    try {
        work.emplace(n);
    } catch (const std::bad_alloc&) {
        return 0;  // no memory for the work copy: a failure, with the array untouched
    }
    numeric::detail::CopyToDense(a, n, work->data());
    const int ok = numeric::detail::FactorLuBlocked(work->data(), n, n, false, plan);
    numeric::detail::CopyFromDense(work->data(), n, a);
    return ok;
}

template <class T>
void SubstituteImpl(T** a, T* x, const T* b, int n, int first) {
    for (int i = 0; i < n; ++i) {
        T v = b[i];
        if (i > first) {
            const T* row = a[i];
            for (int k = first; k < i; ++k)
                v -= row[k] * x[k];
        }
        x[i] = v / a[i][i];
    }
    for (int i = n - 2; i >= 0; --i) {
        const T* row = a[i];
        T v = x[i];
        for (int k = i + 1; k < n; ++k)
            v -= row[k] * x[k];
        x[i] = v;
    }
}

template <class T>
int FirstNonZero(const T* b, int n) {
    for (int i = 0; i < n; ++i)
        if (!IsZero(b[i]))
            return i;
    return n;
}

template <class T>
int InvertFactoredImpl(T** a, T** inverse, T* e, T* x, int n, const char* text) {
    if (n <= 0)
        return 1;
    for (int i = 0; i < n; ++i)
        e[i] = T(0.0);
    for (int i = 0; i < n; ++i) {
        if (!ReportProgress(i, n, text, 0))
            return 0;
        e[i] = T(1.0);
        SubstituteImpl(a, x, e, n, FirstNonZero(e, n));
        e[i] = T(0.0);
        for (int j = 0; j < n; ++j)
            inverse[j][i] = x[j];
    }
    return 1;
}

}  // namespace

int CroutFactor(double** a, int n, const char* name) {
    const std::string text = name ? std::string("Factoring ") + name : std::string("Factoring Matrix");
    return CroutImpl(a, n, PivotRule::Fail, 1e-20, nullptr, text.c_str(), n - 1, true);
}

int CroutFactorCopy(double** source, double** target, int n) {
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            target[i][j] = source[i][j];
    return CroutFactor(target, n, nullptr);
}

int CroutFactorFixPivots(double** a, int n, int* count, const char* text) {
    return CroutImpl(a, n, PivotRule::FixAndCount, 1e-12, count, text, n, true);
}

int SymmetricCroutFactorFixPivots(double** a, int n, int* count, const char* text) {
    constexpr double kFixBelow = 1e-12;
    const std::ptrdiff_t stride = numeric::UniformRowStride(a, n);
    if (n < numeric::detail::kLapackMinimumOrder || stride <= 0 || stride > INT_MAX)
        return CroutFactorFixPivots(a, n, count, text);
    if (count)
        *count = 0;
    // The Cholesky factor C goes to the lower triangle (LAPACK's faster upper factorisation of the
    // block's column-major reading); the upper triangle keeps the matrix meanwhile.
    std::vector<double> diagonal(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        diagonal[static_cast<std::size_t>(i)] = a[i][i];
    numeric::detail::CholeskyPlan<double> plan;
    plan.beginStep = [&](int i) { return ReportProgress(i, n, text, 0) != 0; };
    plan.reloadLeadingBlock = [&](int w) {
        numeric::detail::MirrorUpperToLower(a, w);
        for (int i = 0; i < w; ++i)
            a[i][i] = diagonal[static_cast<std::size_t>(i)];
    };
    int ok = numeric::detail::FactorCholeskyBlocked(a[0], n, static_cast<int>(stride), true, plan);
    for (int i = 0; ok && i < n; ++i)
        ok = a[i][i] * a[i][i] >= kFixBelow;
    if (ok) {
        // a[i][j] = C(i, j) for j <= i now: U(i, j) = C(j, i) / C(i, i) above, L(j, i) = C(j, i)·C(i, i)
        // below, in one pass. Each piece reads only the lower parts of its own rows and writes their
        // columns' upper parts, a tile at a time, then scales its rows.
        std::vector<double> inverse(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            diagonal[static_cast<std::size_t>(i)] = a[i][i];
            inverse[static_cast<std::size_t>(i)] = 1.0 / a[i][i];
        }
        constexpr int kTileRows = 16, kTileColumns = 64;
        numeric::detail::ParallelRanges(n, [&](int begin, int end) {
            for (int j0 = begin; j0 < end; j0 += kTileRows) {
                const int j1 = std::min(end, j0 + kTileRows);
                for (int i0 = 0; i0 < j1 - 1; i0 += kTileColumns) {
                    const int i1 = std::min(j1 - 1, i0 + kTileColumns);
                    for (int i = i0; i < i1; ++i) {
                        double* upper = a[i];
                        const double v = inverse[static_cast<std::size_t>(i)];
                        for (int j = std::max(j0, i + 1); j < j1; ++j)
                            upper[j] = a[j][i] * v;
                    }
                }
                for (int j = j0; j < j1; ++j) {
                    double* row = a[j];
                    for (int i = 0; i < j; ++i)
                        row[i] *= diagonal[static_cast<std::size_t>(i)];
                    row[j] = diagonal[static_cast<std::size_t>(j)] * diagonal[static_cast<std::size_t>(j)];
                }
            }
        });
        return 1;
    }
    if (g_bStopRequested.load(std::memory_order_relaxed))
        return 0;
    // Not positive definite, or a pivot to fix: the matrix again from its upper triangle and the
    // saved diagonal, and the LU.
    numeric::detail::MirrorUpperToLower(a, n);
    for (int i = 0; i < n; ++i)
        a[i][i] = diagonal[static_cast<std::size_t>(i)];
    return CroutFactorFixPivots(a, n, count, text);
}

int CroutFactorRepair(double** a, int n) {
    return CroutImpl(a, n, PivotRule::Repair, 1e-20, nullptr, nullptr, n, false);
}

int ComplexCroutFactor(Complex** a, int n) {
    return CroutImpl(a, n, PivotRule::Fail, 1e-20, nullptr, "Factoring Matrix", n - 1, true);
}

int ComplexCroutFactorFixPivots(Complex** a, int n, int* count, const char* text) {
    return CroutImpl(a, n, PivotRule::FixAndCount, 1e-12, count, text, n, true);
}

int ComplexCroutFactorRepair(Complex** a, int n) {
    return CroutImpl(a, n, PivotRule::Repair, 1e-10, nullptr, nullptr, n, false);
}

namespace {

/// One solve: large systems by blocks of rows, small ones by the plain loops.
template <class T>
void SubstituteOnce(T** a, T* x, const T* b, int n, int first) {
    if (n >= numeric::detail::kBlockedSubstitutionMinimumOrder)
        numeric::detail::SubstituteByBlocks(a, x, b, n, first);
    else
        SubstituteImpl(a, x, b, n, first);
}

}  // namespace

void CroutSubstitute(double** a, double* x, const double* b, int n) {
    SubstituteOnce(a, x, b, n, 0);
}

void CroutSubstituteVector(double** a, std::vector<double>& x, std::vector<double>& b, int n) {
    SubstituteOnce(a, x.data(), b.data(), n, 0);
}

void CroutSubstituteSkipZeros(double** a, const double* b, double* x, int n) {
    SubstituteOnce(a, x, b, n, FirstNonZero(b, n));
}

void ComplexCroutSubstitute(Complex** a, Complex* x, const Complex* b, int n) {
    SubstituteOnce(a, x, b, n, 0);
}

void ComplexCroutSubstituteSkipZeros(Complex** a, const Complex* b, Complex* x, int n) {
    SubstituteOnce(a, x, b, n, FirstNonZero(b, n));
}

int CroutInvert(double** a, double** inverse, int n) {
    double* e = NewRealArray1D(n);
    double** t = TransposeRealSquareArray(n, a);
    int ok = CroutFactor(t, n, nullptr);
    if (ok && n > 0) {
        for (int i = 0; i < n; ++i) {
            ok = ReportProgress(i, n, "Matrix Inversion", 0);
            if (!ok)
                break;
            e[i] = 1.0;
            CroutSubstitute(t, inverse[i], e, n);
            e[i] = 0.0;
        }
    }
    FreeRealArray2D(t);
    FreeRealArray1D(e);
    return ok;
}

int CroutInvertFactored(double** a, double** inverse, double* e, double* x, int n, const char* text) {
    return InvertFactoredImpl(a, inverse, e, x, n, text);
}

int ComplexCroutInvertFactored(Complex** a, Complex** inverse, Complex* e, Complex* x, int n,
                               const char* text) {
    return InvertFactoredImpl(a, inverse, e, x, n, text);
}

int ComplexCroutInvert(Complex** a, Complex** inverse, int n) {
    Complex* e = NewComplexArray1D(n);
    Complex** t = TransposeComplexSquareArray(n, a);
    const int ok = ComplexCroutFactor(t, n);
    if (ok && n > 0) {
        for (int i = 0; i < n; ++i) {
            e[i] = Complex(1.0, 0.0);
            ComplexCroutSubstitute(t, inverse[i], e, n);
            e[i] = Complex(0.0, 0.0);
        }
    }
    FreeComplexArray2D(t);
    FreeComplexArray1D(e);
    return ok;
}
