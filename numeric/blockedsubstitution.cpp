#include "numeric/blockedsubstitution.h"

#include <algorithm>
#include <vector>

namespace {

using Complex = std::complex<double>;

/// Rows of a block: once its unknowns are known, their terms are taken off every later row.
constexpr int kBlockRows = 256;
/// Rows whose sums run side by side, each its own chain of additions.
constexpr int kChains = 4;

/// partial[i] -= a[i][k]·x[k] for k in [k0, k1) in that order, for every row i in [begin, end).
template <class T>
void TakeOffColumns(const T* const* a, const T* x, T* partial, int begin, int end, int k0, int k1) {
    int i = begin;
    for (; i + kChains <= end; i += kChains) {
        const T* r0 = a[i];
        const T* r1 = a[i + 1];
        const T* r2 = a[i + 2];
        const T* r3 = a[i + 3];
        T v0 = partial[i], v1 = partial[i + 1], v2 = partial[i + 2], v3 = partial[i + 3];
        for (int k = k0; k < k1; ++k) {
            const T xk = x[k];
            v0 -= r0[k] * xk;
            v1 -= r1[k] * xk;
            v2 -= r2[k] * xk;
            v3 -= r3[k] * xk;
        }
        partial[i] = v0;
        partial[i + 1] = v1;
        partial[i + 2] = v2;
        partial[i + 3] = v3;
    }
    for (; i < end; ++i) {
        const T* row = a[i];
        T v = partial[i];
        for (int k = k0; k < k1; ++k)
            v -= row[k] * x[k];
        partial[i] = v;
    }
}

template <class T>
void Substitute(const T* const* a, T* x, const T* b, int n, int first) {
    first = std::clamp(first, 0, n);
    // Forward: row i's sum runs over k = first .. i - 1, block after block of columns.
    std::vector<T> partial(b, b + n);
    for (int i = 0; i < first; ++i)
        x[i] = partial[static_cast<std::size_t>(i)] / a[i][i];
    for (int r0 = first; r0 < n; r0 += kBlockRows) {
        const int r1 = std::min(n, r0 + kBlockRows);
        for (int i = r0; i < r1; ++i) {
            const T* row = a[i];
            T v = partial[static_cast<std::size_t>(i)];
            for (int k = r0; k < i; ++k)
                v -= row[k] * x[k];
            x[i] = v / row[i];
        }
        if (r1 < n)
            TakeOffColumns(a, x, partial.data(), r1, n, r0, r1);
    }
    // Back: blocks from the last; a row takes off the later blocks' terms, then its own block's.
    partial.assign(x, x + n);
    const int blocks = (n + kBlockRows - 1) / kBlockRows;
    for (int block = blocks - 1; block >= 0; --block) {
        const int r0 = block * kBlockRows;
        const int r1 = std::min(n, r0 + kBlockRows);
        for (int i = r1 - 1; i >= r0; --i) {
            const T* row = a[i];
            T v = partial[static_cast<std::size_t>(i)];
            for (int k = i + 1; k < r1; ++k)
                v -= row[k] * x[k];
            x[i] = v;
        }
        if (r0 > 0)
            TakeOffColumns(a, x, partial.data(), 0, r0, r0, r1);
    }
}

}  // namespace

namespace numeric::detail {

void SubstituteByBlocks(double* const* a, double* x, const double* b, int n, int first) {
    Substitute(a, x, b, n, first);
}

void SubstituteByBlocks(Complex* const* a, Complex* x, const Complex* b, int n, int first) {
    Substitute(a, x, b, n, first);
}

}  // namespace numeric::detail
