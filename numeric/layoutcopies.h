#pragma once

// Copies between the callers' row arrays and the work matrices LAPACK factors. They go
// tile by tile (a few rows by a few dozen columns), so that the rows read and the column segments
// written stay in the cache while the tile is transposed, and they are shared between threads only
// from the size where a thread pays for itself (parallel::kCopyElementsPerThread).

namespace numeric::detail {

/// scale[i] = 1 / (largest magnitude of row i), 0 for an all-zero row, and the scaled column-major
/// copy c(i, j) = c[i + j·n] = scale[i]·a[i][j] of the leading n x n block of the rows a.
void CopyScaledToColumns(const double* const* a, int n, double* c, double* scale);

/// The factors of a scaled LU back into the rows: with d the scales of the rows as they stand in
/// the column-major c, a[i][j] = c(i, j)·(d[j]·(1 / d[i])) below the diagonal and c(i, j)·(1 / d[i])
/// on and above it.
void CopyUnscaledToRows(const double* c, int n, const double* d, double* const* a);

/// a[i][j] = m[i + j·n] for j < min(i, columns): the leading columns of the strict lower triangle
/// of the column-major m, into the rows a (the diagonal and upper triangle of a are not touched).
template <class T>
void CopyLowerToRows(const T* m, int n, int columns, T* const* a);

/// m[i + j·n] = a[j][i] for i >= j: the upper triangle of the rows a with the diagonal as the lower
/// triangle of the column-major m.
template <class T>
void CopyUpperToLowerColumns(const T* const* a, int n, T* m);

/// a[i][j] = a[j][i] for j < i < n: the upper triangle of the rows a mirrored into their lower
/// triangle (the diagonal and the upper triangle are not touched).
void MirrorUpperToLower(double* const* a, int n);

/// m[i·ld + j] = a[j][i] for j <= i < n: the upper triangle of the rows a with the diagonal as the
/// lower triangle of the row-major m (ld >= n).
void CopyUpperToLowerRows(const double* const* a, int n, double* m, int ld);

/// a[i][j] = m[i·ld + j] for j < min(i, columns): the leading columns of the strict lower triangle
/// of the row-major m, into the rows a (the diagonal and upper triangle of a are not touched).
void CopyLowerRowsToRows(const double* m, int n, int ld, int columns, double* const* a);

}  // namespace numeric::detail
