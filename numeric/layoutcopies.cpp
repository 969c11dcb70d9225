#include "numeric/layoutcopies.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define WINKYR_LAYOUT_AVX2 1
#endif

#include "common/parallelfor.h"
#include "common/parallelpolicy.h"

namespace numeric::detail {
namespace {

// A tile: its rows' segments of kTileColumns columns (a few cache lines each) and the matching
// column segments of kTileRows elements stay in the first-level cache while it is transposed.
constexpr int kTileRows = 16;
constexpr int kTileColumns = 64;

std::size_t At(int i, int j, int n) {
    return static_cast<std::size_t>(j) * static_cast<std::size_t>(n) + static_cast<std::size_t>(i);
}

// Which rows carry the elements of a copy: all of every row, row i's first i, or its last n - i.
enum class Shape { Square, Lower, Upper };

// The first row of piece k of `pieces` that carry equal shares of the elements, on a tile boundary.
int PieceStart(int k, int pieces, int n, Shape shape) {
    if (k <= 0)
        return 0;
    if (k >= pieces)
        return n;
    const double share = static_cast<double>(k) / pieces;
    double row = n * share;
    if (shape == Shape::Lower)
        row = n * std::sqrt(share);
    else if (shape == Shape::Upper)
        row = n * (1.0 - std::sqrt(1.0 - share));
    const int start = static_cast<int>(row) / kTileRows * kTileRows;
    return std::clamp(start, 0, n);
}

// Runs body(begin, end) over pieces of the rows [0, n), on as many threads as a copy of `elements`
// pays for (one inside parallel work, where the pool is busy already).
template <class Body>
void ForRowPieces(int n, double elements, Shape shape, const Body& body) {
    const int threads = parallel::InsideParallelWork()
                            ? 1
                            : parallel::ThreadsForWork(elements, parallel::kCopyElementsPerThread);
    const int pieces = std::min(threads, (n + kTileRows - 1) / kTileRows);
    if (pieces <= 1) {
        body(0, n);
        return;
    }
    ParallelFor(pieces, [&](int k) {
        const int begin = PieceStart(k, pieces, n, shape), end = PieceStart(k + 1, pieces, n, shape);
        if (begin < end)
            body(begin, end);
    });
}

double LargestMagnitude(const double* row, int n) {
    // Four running maxima, so that the comparisons of consecutive elements do not wait on each other;
    // the maximum of them is the same whatever the order.
    double m0 = 0.0, m1 = 0.0, m2 = 0.0, m3 = 0.0;
    int j = 0;
    for (; j + 4 <= n; j += 4) {
        m0 = std::max(m0, std::fabs(row[j]));
        m1 = std::max(m1, std::fabs(row[j + 1]));
        m2 = std::max(m2, std::fabs(row[j + 2]));
        m3 = std::max(m3, std::fabs(row[j + 3]));
    }
    for (; j < n; ++j)
        m0 = std::max(m0, std::fabs(row[j]));
    return std::max(std::max(m0, m1), std::max(m2, m3));
}

// c(i, j) = s[i]·a[i][j] on rows [i0, i1) and columns [j0, j1).
void ScaledTileToColumns(const double* const* a, int n, double* c, const double* s, int i0, int i1, int j0,
                         int j1) {
    int i = i0;
#if defined(__SSE2__)
    // Two rows by two columns at a time: two loads, one exchange of halves, two stores.
    for (; i + 2 <= i1; i += 2) {
        const double* r0 = a[i];
        const double* r1 = a[i + 1];
        const __m128d scale = _mm_set_pd(s[i + 1], s[i]);
        int j = j0;
        for (; j + 2 <= j1; j += 2) {
            const __m128d x = _mm_loadu_pd(r0 + j), y = _mm_loadu_pd(r1 + j);
            double* p = c + At(i, j, n);
            _mm_storeu_pd(p, _mm_mul_pd(_mm_unpacklo_pd(x, y), scale));
            _mm_storeu_pd(p + n, _mm_mul_pd(_mm_unpackhi_pd(x, y), scale));
        }
        for (; j < j1; ++j) {
            c[At(i, j, n)] = s[i] * r0[j];
            c[At(i + 1, j, n)] = s[i + 1] * r1[j];
        }
    }
#endif
    for (; i < i1; ++i)
        for (int j = j0; j < j1; ++j)
            c[At(i, j, n)] = s[i] * a[i][j];
}

// One element of the unscaled factors: below the diagonal c·(d[j]·inverse), else c·inverse.
inline double Unscaled(double c, int i, int j, const double* d, double inverse) {
    return j < i ? c * (d[j] * inverse) : c * inverse;
}

// a[i][j] for rows [i0, i1) and columns [j0, j1) from c; inverse[i - i0] = 1 / d[i].
void UnscaledTileToRows(const double* c, int n, const double* d, const double* inverse, double* const* a,
                        int i0, int i1, int j0, int j1) {
    int i = i0;
#if defined(__SSE2__)
    for (; i + 2 <= i1; i += 2) {
        double* r0 = a[i];
        double* r1 = a[i + 1];
        const double v0 = inverse[i - i0], v1 = inverse[i + 1 - i0];
        const __m128d w0 = _mm_set1_pd(v0), w1 = _mm_set1_pd(v1);
        int j = j0;
        for (; j + 2 <= j1; j += 2) {
            const double* p = c + At(i, j, n);
            const __m128d x = _mm_loadu_pd(p), y = _mm_loadu_pd(p + n);
            const __m128d row0 = _mm_unpacklo_pd(x, y), row1 = _mm_unpackhi_pd(x, y);
            if (j + 1 < i) {  // all four below the diagonal
                const __m128d dj = _mm_loadu_pd(d + j);
                _mm_storeu_pd(r0 + j, _mm_mul_pd(row0, _mm_mul_pd(dj, w0)));
                _mm_storeu_pd(r1 + j, _mm_mul_pd(row1, _mm_mul_pd(dj, w1)));
            } else if (j > i) {  // all four on or above it
                _mm_storeu_pd(r0 + j, _mm_mul_pd(row0, w0));
                _mm_storeu_pd(r1 + j, _mm_mul_pd(row1, w1));
            } else {
                for (int q = j; q < j + 2; ++q) {
                    r0[q] = Unscaled(c[At(i, q, n)], i, q, d, v0);
                    r1[q] = Unscaled(c[At(i + 1, q, n)], i + 1, q, d, v1);
                }
            }
        }
        for (; j < j1; ++j) {
            r0[j] = Unscaled(c[At(i, j, n)], i, j, d, v0);
            r1[j] = Unscaled(c[At(i + 1, j, n)], i + 1, j, d, v1);
        }
    }
#endif
    for (; i < i1; ++i)
        for (int j = j0; j < j1; ++j)
            a[i][j] = Unscaled(c[At(i, j, n)], i, j, d, inverse[i - i0]);
}

// Row i of a row-major matrix with leading dimension ld, read as the rows of a row array are (a
// column-major matrix's column i likewise).
template <class P>
struct StridedRows {
    P base;
    std::size_t ld;
    P operator[](int i) const { return base + static_cast<std::size_t>(i) * ld; }
};
template <class P>
StridedRows(P, std::size_t) -> StridedRows<P>;

// dst[i][j] = src[j][i] for rows [i0, i1) and columns [j0, j1) with j < i: the upper triangle of src
// into the lower triangle of dst. src and dst may be the same rows, since the elements read and
// written are never the same.
template <class Src, class Dst>
void TransposedTileToLower(const Src& src, const Dst& dst, int i0, int i1, int j0, int j1) {
    int i = i0;
#if defined(__SSE2__)
    if constexpr (std::is_same_v<std::remove_reference_t<decltype(dst[0][0])>, double>) {
        for (; i + 2 <= i1; i += 2) {
            double* r0 = dst[i];
            double* r1 = dst[i + 1];
            const int last = std::min(j1, i);  // columns below the diagonal of both rows
            int j = j0;
            for (; j + 2 <= last; j += 2) {
                const __m128d x = _mm_loadu_pd(src[j] + i), y = _mm_loadu_pd(src[j + 1] + i);
                _mm_storeu_pd(r0 + j, _mm_unpacklo_pd(x, y));
                _mm_storeu_pd(r1 + j, _mm_unpackhi_pd(x, y));
            }
            for (; j < std::min(j1, i + 1); ++j) {
                if (j < i)
                    r0[j] = src[j][i];
                r1[j] = src[j][i + 1];
            }
        }
    }
#endif
    for (; i < i1; ++i) {
        auto* row = dst[i];
        for (int j = j0; j < std::min(j1, i); ++j)
            row[j] = src[j][i];
    }
}

#ifdef WINKYR_LAYOUT_AVX2
// The same tiles four rows by four columns at a time where the processor has AVX2 (the arithmetic
// of every element is that of the plain loops, so the copies are the same bit for bit). The rows
// left over at a tile's end take the loops above.

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// x0..x3, the rows of a 4 x 4 block, become its columns.
[[gnu::target("avx2")]] inline void Transpose4(__m256d& x0, __m256d& x1, __m256d& x2, __m256d& x3) {
    const __m256d t0 = _mm256_unpacklo_pd(x0, x1), t1 = _mm256_unpackhi_pd(x0, x1);
    const __m256d t2 = _mm256_unpacklo_pd(x2, x3), t3 = _mm256_unpackhi_pd(x2, x3);
    x0 = _mm256_permute2f128_pd(t0, t2, 0x20);
    x1 = _mm256_permute2f128_pd(t1, t3, 0x20);
    x2 = _mm256_permute2f128_pd(t0, t2, 0x31);
    x3 = _mm256_permute2f128_pd(t1, t3, 0x31);
}

[[gnu::target("avx2")]] double LargestMagnitudeAvx2(const double* row, int n) {
    // The maxima start at 0 and take the element as the first operand, so that a NaN element leaves
    // them as they are, as std::max(m, |x|) does.
    const __m256d sign = _mm256_set1_pd(-0.0);
    __m256d m0 = _mm256_setzero_pd(), m1 = _mm256_setzero_pd();
    int j = 0;
    for (; j + 8 <= n; j += 8) {
        m0 = _mm256_max_pd(_mm256_andnot_pd(sign, _mm256_loadu_pd(row + j)), m0);
        m1 = _mm256_max_pd(_mm256_andnot_pd(sign, _mm256_loadu_pd(row + j + 4)), m1);
    }
    alignas(32) double lanes[4];
    _mm256_store_pd(lanes, _mm256_max_pd(m0, m1));
    double m = std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
    for (; j < n; ++j)
        m = std::max(m, std::fabs(row[j]));
    return m;
}

[[gnu::target("avx2")]] void ScaledTileToColumnsAvx2(const double* const* a, int n, double* c,
                                                     const double* s, int i0, int i1, int j0, int j1) {
    int i = i0;
    for (; i + 4 <= i1; i += 4) {
        const double* r0 = a[i];
        const double* r1 = a[i + 1];
        const double* r2 = a[i + 2];
        const double* r3 = a[i + 3];
        const __m256d s0 = _mm256_set1_pd(s[i]), s1 = _mm256_set1_pd(s[i + 1]);
        const __m256d s2 = _mm256_set1_pd(s[i + 2]), s3 = _mm256_set1_pd(s[i + 3]);
        int j = j0;
        for (; j + 4 <= j1; j += 4) {
            __m256d x0 = _mm256_mul_pd(_mm256_loadu_pd(r0 + j), s0);
            __m256d x1 = _mm256_mul_pd(_mm256_loadu_pd(r1 + j), s1);
            __m256d x2 = _mm256_mul_pd(_mm256_loadu_pd(r2 + j), s2);
            __m256d x3 = _mm256_mul_pd(_mm256_loadu_pd(r3 + j), s3);
            Transpose4(x0, x1, x2, x3);
            double* p = c + At(i, j, n);
            _mm256_storeu_pd(p, x0);
            _mm256_storeu_pd(p + n, x1);
            _mm256_storeu_pd(p + 2 * static_cast<std::size_t>(n), x2);
            _mm256_storeu_pd(p + 3 * static_cast<std::size_t>(n), x3);
        }
        for (; j < j1; ++j)
            for (int k = 0; k < 4; ++k)
                c[At(i + k, j, n)] = s[i + k] * a[i + k][j];
    }
    ScaledTileToColumns(a, n, c, s, i, i1, j0, j1);
}

[[gnu::target("avx2")]] void UnscaledTileToRowsAvx2(const double* c, int n, const double* d,
                                                    const double* inverse, double* const* a, int i0, int i1,
                                                    int j0, int j1) {
    int i = i0;
    for (; i + 4 <= i1; i += 4) {
        double* const r[4] = {a[i], a[i + 1], a[i + 2], a[i + 3]};
        const __m256d w[4] = {_mm256_set1_pd(inverse[i - i0]), _mm256_set1_pd(inverse[i + 1 - i0]),
                              _mm256_set1_pd(inverse[i + 2 - i0]), _mm256_set1_pd(inverse[i + 3 - i0])};
        int j = j0;
        for (; j + 4 <= j1; j += 4) {
            const double* p = c + At(i, j, n);
            __m256d x[4] = {_mm256_loadu_pd(p), _mm256_loadu_pd(p + n),
                            _mm256_loadu_pd(p + 2 * static_cast<std::size_t>(n)),
                            _mm256_loadu_pd(p + 3 * static_cast<std::size_t>(n))};
            Transpose4(x[0], x[1], x[2], x[3]);  // now the rows i..i+3 of columns j..j+3
            if (j + 3 < i) {                     // all sixteen below the diagonal
                const __m256d dj = _mm256_loadu_pd(d + j);
                for (int k = 0; k < 4; ++k)
                    _mm256_storeu_pd(r[k] + j, _mm256_mul_pd(x[k], _mm256_mul_pd(dj, w[k])));
            } else if (j >= i + 3) {  // all on or above it
                for (int k = 0; k < 4; ++k)
                    _mm256_storeu_pd(r[k] + j, _mm256_mul_pd(x[k], w[k]));
            } else {
                for (int k = 0; k < 4; ++k)
                    for (int q = j; q < j + 4; ++q)
                        r[k][q] = Unscaled(c[At(i + k, q, n)], i + k, q, d, inverse[i + k - i0]);
            }
        }
        for (; j < j1; ++j)
            for (int k = 0; k < 4; ++k)
                r[k][j] = Unscaled(c[At(i + k, j, n)], i + k, j, d, inverse[i + k - i0]);
    }
    UnscaledTileToRows(c, n, d, inverse + (i - i0), a, i, i1, j0, j1);
}

template <class Src, class Dst>
[[gnu::target("avx2")]] void TransposedTileToLowerAvx2(const Src& src, const Dst& dst, int i0, int i1, int j0,
                                                       int j1) {
    int i = i0;
    for (; i + 4 <= i1; i += 4) {
        double* const r[4] = {dst[i], dst[i + 1], dst[i + 2], dst[i + 3]};
        const int last = std::min(j1, i);  // columns below the diagonal of all four rows
        int j = j0;
        for (; j + 4 <= last; j += 4) {
            __m256d x[4] = {_mm256_loadu_pd(src[j] + i), _mm256_loadu_pd(src[j + 1] + i),
                            _mm256_loadu_pd(src[j + 2] + i), _mm256_loadu_pd(src[j + 3] + i)};
            Transpose4(x[0], x[1], x[2], x[3]);
            for (int k = 0; k < 4; ++k)
                _mm256_storeu_pd(r[k] + j, x[k]);
        }
        for (; j < std::min(j1, i + 3); ++j)
            for (int k = 0; k < 4; ++k)
                if (j < i + k)
                    r[k][j] = src[j][i + k];
    }
    TransposedTileToLower(src, dst, i, i1, j0, j1);
}
#endif

// The tile kernels of this processor.
void ScaledTile(const double* const* a, int n, double* c, const double* s, int i0, int i1, int j0, int j1) {
#ifdef WINKYR_LAYOUT_AVX2
    if (HasAvx2()) {
        ScaledTileToColumnsAvx2(a, n, c, s, i0, i1, j0, j1);
        return;
    }
#endif
    ScaledTileToColumns(a, n, c, s, i0, i1, j0, j1);
}

void UnscaledTile(const double* c, int n, const double* d, const double* inverse, double* const* a, int i0,
                  int i1, int j0, int j1) {
#ifdef WINKYR_LAYOUT_AVX2
    if (HasAvx2()) {
        UnscaledTileToRowsAvx2(c, n, d, inverse, a, i0, i1, j0, j1);
        return;
    }
#endif
    UnscaledTileToRows(c, n, d, inverse, a, i0, i1, j0, j1);
}

template <class Src, class Dst>
void TransposedLowerTile(const Src& src, const Dst& dst, int i0, int i1, int j0, int j1) {
#ifdef WINKYR_LAYOUT_AVX2
    if constexpr (std::is_same_v<std::remove_reference_t<decltype(dst[0][0])>, double>) {
        if (HasAvx2()) {
            TransposedTileToLowerAvx2(src, dst, i0, i1, j0, j1);
            return;
        }
    }
#endif
    TransposedTileToLower(src, dst, i0, i1, j0, j1);
}

// dst[i][j] = src[j][i] for j < i < n, tile by tile.
template <class Src, class Dst>
void TransposeUpperToLower(const Src& src, const Dst& dst, int n) {
    if (n <= 1)
        return;
    ForRowPieces(n, 0.5 * n * static_cast<double>(n), Shape::Lower, [&](int begin, int end) {
        for (int i0 = std::max(begin, 1); i0 < end; i0 += kTileRows) {
            const int i1 = std::min(end, i0 + kTileRows);
            const int last = i1 - 1;  // the tile's last row has i1 - 1 columns
            for (int j0 = 0; j0 < last; j0 += kTileColumns)
                TransposedLowerTile(src, dst, i0, i1, j0, std::min(last, j0 + kTileColumns));
        }
    });
}

double RowLargestMagnitude(const double* row, int n) {
#ifdef WINKYR_LAYOUT_AVX2
    if (HasAvx2())
        return LargestMagnitudeAvx2(row, n);
#endif
    return LargestMagnitude(row, n);
}

}  // namespace

void CopyScaledToColumns(const double* const* a, int n, double* c, double* scale) {
    if (n <= 0)
        return;
    ForRowPieces(n, static_cast<double>(n) * n, Shape::Square, [&](int begin, int end) {
        for (int i0 = begin; i0 < end; i0 += kTileRows) {
            const int i1 = std::min(end, i0 + kTileRows);
            // The tile's rows are read once for their scales and stay in the cache for the copy.
            for (int i = i0; i < i1; ++i) {
                const double largest = RowLargestMagnitude(a[i], n);
                scale[i] = largest == 0.0 ? 0.0 : 1.0 / largest;
            }
            for (int j0 = 0; j0 < n; j0 += kTileColumns)
                ScaledTile(a, n, c, scale, i0, i1, j0, std::min(n, j0 + kTileColumns));
        }
    });
}

void CopyUnscaledToRows(const double* c, int n, const double* d, double* const* a) {
    if (n <= 0)
        return;
    ForRowPieces(n, static_cast<double>(n) * n, Shape::Square, [&](int begin, int end) {
        double inverse[kTileRows];
        for (int i0 = begin; i0 < end; i0 += kTileRows) {
            const int i1 = std::min(end, i0 + kTileRows);
            for (int i = i0; i < i1; ++i)
                inverse[i - i0] = 1.0 / d[i];
            for (int j0 = 0; j0 < n; j0 += kTileColumns)
                UnscaledTile(c, n, d, inverse, a, i0, i1, j0, std::min(n, j0 + kTileColumns));
        }
    });
}

template <class T>
void CopyLowerToRows(const T* m, int n, int columns, T* const* a) {
    if (n <= 1 || columns <= 0)
        return;
    columns = std::min(columns, n);
    const StridedRows source{m, static_cast<std::size_t>(n)};  // column j of m as row j
    ForRowPieces(n, 0.5 * n * static_cast<double>(columns), Shape::Lower, [&](int begin, int end) {
        for (int i0 = std::max(begin, 1); i0 < end; i0 += kTileRows) {
            const int i1 = std::min(end, i0 + kTileRows);
            const int last = std::min(columns, i1 - 1);  // the tile's last row has i1 - 1 columns
            for (int j0 = 0; j0 < last; j0 += kTileColumns)
                TransposedLowerTile(source, a, i0, i1, j0, std::min(last, j0 + kTileColumns));
        }
    });
}

template <class T>
void CopyUpperToLowerColumns(const T* const* a, int n, T* m) {
    if (n <= 0)
        return;
    ForRowPieces(n, 0.5 * n * static_cast<double>(n), Shape::Upper, [&](int begin, int end) {
        for (int j = begin; j < end; ++j)
            std::copy(a[j] + j, a[j] + n, m + At(j, j, n));
    });
}

void MirrorUpperToLower(double* const* a, int n) {
    TransposeUpperToLower(a, a, n);
}

void CopyUpperToLowerRows(const double* const* a, int n, double* m, int ld) {
    const StridedRows rows{m, static_cast<std::size_t>(ld)};
    TransposeUpperToLower(a, rows, n);
    for (int i = 0; i < n; ++i)
        rows[i][i] = a[i][i];
}

void CopyLowerRowsToRows(const double* m, int n, int ld, int columns, double* const* a) {
    if (n <= 1 || columns <= 0)
        return;
    columns = std::min(columns, n);
    ForRowPieces(n, 0.5 * n * static_cast<double>(columns), Shape::Lower, [&](int begin, int end) {
        for (int i = std::max(begin, 1); i < end; ++i)
            std::copy(m + static_cast<std::size_t>(i) * ld,
                      m + static_cast<std::size_t>(i) * ld + std::min(i, columns), a[i]);
    });
}

template void CopyLowerToRows<double>(const double*, int, int, double* const*);
template void CopyLowerToRows<std::complex<double>>(const std::complex<double>*, int, int,
                                                    std::complex<double>* const*);
template void CopyUpperToLowerColumns<double>(const double* const*, int, double*);
template void CopyUpperToLowerColumns<std::complex<double>>(const std::complex<double>* const*, int,
                                                            std::complex<double>*);

}  // namespace numeric::detail
