#include "solver/leastsquarespseudoinverse.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "common/appglobals.h"
#include "solver/rowmatrix.h"

namespace {

using Complex = std::complex<double>;

constexpr double kSmallestPivot = 1e-9;

double Conj(double v) {
    return v;
}
Complex Conj(const Complex& v) {
    return std::conj(v);
}

template <class T>
int Solve(T** m, T** b, int n, int columns, int& replacedPivots, bool stoppable) {
    // Implicit scaling: each row compared by its largest magnitude.
    std::vector<double> scale(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (stoppable && g_bStopRequested.load(std::memory_order_relaxed) != 0)
            return 0;
        double largest = 0.0;
        for (int j = 0; j < n; ++j)
            largest = std::max(largest, std::abs(m[i][j]));
        if (largest == 0.0)
            return 0;
        scale[static_cast<std::size_t>(i)] = 1.0 / largest;
    }
    // Crout's order: column j of U above the diagonal, then of L below it with the pivot search.
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < j; ++i) {
            T sum = m[i][j];
            for (int k = 0; k < i; ++k)
                sum -= m[i][k] * m[k][j];
            m[i][j] = sum;
        }
        double best = 0.0;
        int pivotRow = j;
        for (int i = j; i < n; ++i) {
            T sum = m[i][j];
            for (int k = 0; k < j; ++k)
                sum -= m[i][k] * m[k][j];
            m[i][j] = sum;
            const double merit = scale[static_cast<std::size_t>(i)] * std::abs(sum);
            if (merit >= best) {
                best = merit;
                pivotRow = i;
            }
        }
        if (pivotRow != j) {
            std::swap_ranges(m[pivotRow], m[pivotRow] + n, m[j]);
            std::swap_ranges(b[pivotRow], b[pivotRow] + columns, b[j]);
            scale[static_cast<std::size_t>(pivotRow)] = scale[static_cast<std::size_t>(j)];
        }
        if (std::abs(m[j][j]) < kSmallestPivot) {
            m[j][j] = T(kSmallestPivot);
            ++replacedPivots;
        }
        const T inversePivot = T(1.0) / m[j][j];
        for (int i = j + 1; i < n; ++i)
            m[i][j] *= inversePivot;
    }
    // Forward and back substitution of all right-hand sides at once, row by row.
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < i; ++k) {
            const T factor = m[i][k];
            for (int c = 0; c < columns; ++c)
                b[i][c] -= factor * b[k][c];
        }
    for (int i = n - 1; i >= 0; --i) {
        for (int k = i + 1; k < n; ++k) {
            const T factor = m[i][k];
            for (int c = 0; c < columns; ++c)
                b[i][c] -= factor * b[k][c];
        }
        const T inverse = T(1.0) / m[i][i];
        for (int c = 0; c < columns; ++c)
            b[i][c] *= inverse;
    }
    return 1;
}

template <class T>
int PseudoInverse(const T* const* a, const double* w, T** result, int rows, int cols, int& replacedPivots,
                  bool stoppable) {
    if (rows < cols || cols <= 0)
        return 0;
    // result starts as Aᴴ·W (cols × rows); C = Aᴴ·W·A.
    for (int i = 0; i < cols; ++i)
        for (int r = 0; r < rows; ++r)
            result[i][r] = w != nullptr ? w[r] * Conj(a[r][i]) : Conj(a[r][i]);
    // C is Hermitian: the upper triangle is summed, the lower one mirrored.
    RowMatrix<T> c(cols, cols);
    for (int i = 0; i < cols; ++i)
        for (int j = i; j < cols; ++j) {
            T sum = T(0.0);
            for (int r = 0; r < rows; ++r)
                sum += result[i][r] * a[r][j];
            c[i][j] = sum;
            c[j][i] = Conj(sum);
        }
    return Solve(c.Pointers(), result, cols, rows, replacedPivots, stoppable);
}

}  // namespace

int SolveNormalEquations(double** c, double** b, int n, int columns, int& replacedPivots) {
    return Solve(c, b, n, columns, replacedPivots, true);
}

int SolveNormalEquations(Complex** c, Complex** b, int n, int columns, int& replacedPivots) {
    return Solve(c, b, n, columns, replacedPivots, false);
}

int LeastSquaresPseudoInverse(const double* const* a, const double* w, double** result, int rows, int cols,
                              int& replacedPivots) {
    return PseudoInverse(a, w, result, rows, cols, replacedPivots, true);
}

int LeastSquaresPseudoInverse(const Complex* const* a, const double* w, Complex** result, int rows, int cols,
                              int& replacedPivots) {
    return PseudoInverse(a, w, result, rows, cols, replacedPivots, false);
}
