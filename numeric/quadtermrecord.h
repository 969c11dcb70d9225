#pragma once

/// A quadratic-form term of the quadratic estimator: indices i, j, k and its coefficient.
struct QuadTermRecord {
    int i = 0;
    int j = 0;
    int k = -1;
    double coefficient = 0.0;
};

/// Terms (i, j, -1, a[i][j]) of every element with |a[i][j]| > 2^-52, in row-major order, as a new
/// array the caller releases with delete[]. Null when a is null (count untouched), when nrows <= 0 or
/// when no element qualifies (count 0).
QuadTermRecord* DenseToTermList(double** a, int nrows, int ncols, int* count);
