#include "numeric/cholesky.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>

#include "numeric/blockedfactor.h"
#include "numeric/layoutcopies.h"
#include "numeric/progress.h"

namespace {

using Complex = std::complex<double>;

bool IsZero(double v) {
    return v == 0.0;
}
bool IsZero(const Complex& v) {
    return v.real() == 0.0 && v.imag() == 0.0;
}
bool StopRequested() {
    return g_bStopRequested.load(std::memory_order_relaxed) != 0;
}

template <class T>
int FactorImpl(T** a, T* diag, int n, const char* text) {
    if (n <= 0)
        return 1;
    // Column-major work copy: its lower triangle, column j, is row j of the upper triangle of a.
    std::optional<numeric::detail::WorkMatrix<T>> work;
    try {
        work.emplace(n);
    } catch (const std::bad_alloc&) {
        return 0;  // no memory for the work copy: a failure, with the arrays untouched
    }
    T* m = work->data();
    numeric::detail::CopyUpperToLowerColumns(a, n, m);
    numeric::detail::CholeskyPlan<T> plan;
    plan.reloadLeadingBlock = [&](int w) {
        for (int j = 0; j < w; ++j)
            std::copy(a[j] + j, a[j] + w, m + static_cast<std::size_t>(j) * n + j);
    };
    int formed = 0;
    plan.beginStep = [&](int i) {
        formed = i;
        return ReportProgress(i, n, text, 0) != 0;
    };
    const int ok = numeric::detail::FactorCholeskyBlocked(m, n, n, plan);
    const int columns = ok ? n : formed;
    // Columns 0..columns-1 of L (all their rows) and their diagonal are complete.
    for (int j = 0; j < columns; ++j)
        diag[j] = m[static_cast<std::size_t>(j) * n + j];
    numeric::detail::CopyLowerToRows(m, n, columns, a);
    return ok;
}

template <class T>
int InvertImpl(T** a, const T* diag, int n, const char* text) {
    if (n <= 0)
        return 1;
    for (int i = 0; i < n; ++i) {
        if (!ReportProgress(i, 2 * n, text, 0))
            return 0;
        a[i][i] = T(1.0) / diag[i];
        for (int j = i + 1; j < n; ++j) {
            T sum = T(0.0);
            for (int k = i; k < j; ++k)
                sum -= a[j][k] * a[k][i];
            a[j][i] = sum / diag[j];
        }
    }
    for (int j = 0; j < n; ++j) {
        if (!ReportProgress(n + j, 2 * n, text, 0))
            return 0;
        for (int k = 0; k <= j; ++k) {
            T sum = T(0.0);
            for (int l = j; l < n; ++l)
                sum += a[l][j] * a[l][k];
            a[k][j] = sum;
        }
    }
    for (int l = 1; l < n; ++l)
        for (int m = 0; m < l; ++m)
            a[l][m] = a[m][l];
    return 1;
}

template <class T>
int SubstituteImpl(T** a, const T* diag, int n, const T* b, T* x) {
    int first = 0;
    while (first < n && IsZero(b[first]))
        ++first;
    for (int i = 0; i < first; ++i)
        x[i] = T(0.0);
    for (int i = first; i < n; ++i) {
        if (StopRequested())
            return 0;
        T sum = b[i];
        const T* row = a[i];
        for (int k = first; k < i; ++k)
            sum -= row[k] * x[k];
        x[i] = sum / diag[i];
    }
    for (int i = n - 1; i >= 0; --i) {
        if (StopRequested())
            return 0;
        T sum = x[i];
        for (int k = i + 1; k < n; ++k)
            sum -= a[k][i] * x[k];
        x[i] = sum / diag[i];
    }
    return 1;
}

}  // namespace

int CholeskyFactor(double** a, double* diag, int n, const char* text) {
    return FactorImpl(a, diag, n, text);
}
int CholeskyFactor(Complex** a, Complex* diag, int n, const char* text) {
    return FactorImpl(a, diag, n, text);
}
int CholeskyInvert(double** a, const double* diag, int n, const char* text) {
    return InvertImpl(a, diag, n, text);
}
int CholeskyInvert(Complex** a, const Complex* diag, int n, const char* text) {
    return InvertImpl(a, diag, n, text);
}
int CholeskySubstitute(double** a, const double* diag, int n, const double* b, double* x) {
    return SubstituteImpl(a, diag, n, b, x);
}
int CholeskySubstitute(Complex** a, const Complex* diag, int n, const Complex* b, Complex* x) {
    return SubstituteImpl(a, diag, n, b, x);
}
int CholeskySubstituteInPlace(double** a, const double* diag, int n, double* b) {
    return SubstituteImpl(a, diag, n, b, b);
}
int CholeskySubstituteInPlace(Complex** a, const Complex* diag, int n, Complex* b) {
    return SubstituteImpl(a, diag, n, b, b);
}
