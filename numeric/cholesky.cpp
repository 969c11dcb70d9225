#include "numeric/cholesky.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "numeric/blockedfactor.h"
#include "numeric/layoutcopies.h"
#include "numeric/progress.h"
#include "numeric/squareblock.h"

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

// The plan of a factorisation with progress over n rows; `formed` follows the row it is at, so that
// after a failure the columns before it are the complete ones.
template <class T>
numeric::detail::CholeskyPlan<T> ProgressPlan(int n, const char* text, int& formed) {
    numeric::detail::CholeskyPlan<T> plan;
    plan.beginStep = [n, text, &formed](int i) {
        formed = i;
        return ReportProgress(i, n, text, 0) != 0;
    };
    return plan;
}

// Complex: on a column-major work copy, whose lower triangle, column j, is row j of the upper
// triangle of a.
int FactorImpl(Complex** a, Complex* diag, int n, const char* text) {
    if (n <= 0)
        return 1;
    std::optional<numeric::detail::WorkMatrix<Complex>> work;
    try {
        work.emplace(n);
    } catch (const std::bad_alloc&) {
        return 0;  // no memory for the work copy: a failure, with the arrays untouched
    }
    Complex* m = work->data();
    numeric::detail::CopyUpperToLowerColumns(a, n, m);
    int formed = 0;
    auto plan = ProgressPlan<Complex>(n, text, formed);
    plan.reloadLeadingBlock = [&](int w) {
        for (int j = 0; j < w; ++j)
            std::copy(a[j] + j, a[j] + w, m + static_cast<std::size_t>(j) * n + j);
    };
    const int ok = numeric::detail::FactorCholeskyBlocked(m, n, n, false, plan);
    const int columns = ok ? n : formed;
    // Columns 0..columns-1 of L (all their rows) and their diagonal are complete.
    for (int j = 0; j < columns; ++j)
        diag[j] = m[static_cast<std::size_t>(j) * n + j];
    numeric::detail::CopyLowerToRows(m, n, columns, a);
    return ok;
}

// Real: the factorisation runs on a row-major lower triangle, which is the upper triangle of LAPACK's
// column-major reading (its faster factorisation). Rows of one block are factored where they are:
// the upper triangle mirrored into the lower one, the diagonal kept aside meanwhile.
int FactorInBlock(double** a, double* diag, int n, int ld, const char* text) {
    std::vector<double> input;
    try {
        input.resize(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        return 0;  // a failure, with the arrays untouched
    }
    for (int i = 0; i < n; ++i)
        input[static_cast<std::size_t>(i)] = a[i][i];
    numeric::detail::MirrorUpperToLower(a, n);
    int formed = 0;
    auto plan = ProgressPlan<double>(n, text, formed);
    plan.reloadLeadingBlock = [&](int w) {
        numeric::detail::MirrorUpperToLower(a, w);
        for (int i = 0; i < w; ++i)
            a[i][i] = input[static_cast<std::size_t>(i)];
    };
    const int ok = numeric::detail::FactorCholeskyBlocked(a[0], n, ld, true, plan);
    const int columns = ok ? n : formed;
    for (int j = 0; j < columns; ++j)
        diag[j] = a[j][j];
    for (int i = 0; i < n; ++i)
        a[i][i] = input[static_cast<std::size_t>(i)];
    return ok;
}

// Separate rows: through a row-major work copy of the lower triangle.
int FactorThroughCopy(double** a, double* diag, int n, const char* text) {
    std::optional<numeric::detail::WorkMatrix<double>> work;
    try {
        work.emplace(n);
    } catch (const std::bad_alloc&) {
        return 0;  // no memory for the work copy: a failure, with the arrays untouched
    }
    double* m = work->data();
    numeric::detail::CopyUpperToLowerRows(a, n, m, n);
    int formed = 0;
    auto plan = ProgressPlan<double>(n, text, formed);
    plan.reloadLeadingBlock = [&](int w) { numeric::detail::CopyUpperToLowerRows(a, w, m, n); };
    const int ok = numeric::detail::FactorCholeskyBlocked(m, n, n, true, plan);
    const int columns = ok ? n : formed;
    for (int j = 0; j < columns; ++j)
        diag[j] = m[static_cast<std::size_t>(j) * n + j];
    numeric::detail::CopyLowerRowsToRows(m, n, n, columns, a);
    return ok;
}

int FactorImpl(double** a, double* diag, int n, const char* text) {
    if (n <= 0)
        return 1;
    if (const std::ptrdiff_t stride = numeric::UniformRowStride(a, n); stride > 0 && stride <= INT_MAX)
        return FactorInBlock(a, diag, n, static_cast<int>(stride), text);
    return FactorThroughCopy(a, diag, n, text);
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
