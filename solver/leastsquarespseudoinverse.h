#pragma once

#include <complex>

// The least-squares systems of the kernel fits, through their normal equations. The normal matrix is
// factored by Crout LU with partial pivoting and implicit row scaling; a pivot below 1e-9 in
// magnitude is replaced by 1e-9 and counted into `replacedPivots`.

/// Solves C·X = B for the n × n normal matrix C (destroyed) and the n × columns right-hand sides B
/// (replaced by X). Returns 1; 0 when a row of C is zero, and the real form also on a stop request.
int SolveNormalEquations(double** c, double** b, int n, int columns, int& replacedPivots);
int SolveNormalEquations(std::complex<double>** c, std::complex<double>** b, int n, int columns,
                         int& replacedPivots);

/// Pseudo-inverse result = (Aᴴ·W·A)⁻¹·Aᴴ·W of the rows × cols array A (rows >= cols), W = diag(w)
/// (null w: all weights 1); result is cols × rows, supplied by the caller. Returns 1; 0 when
/// rows < cols or the normal matrix has a zero row, and the real form also on a stop request.
int LeastSquaresPseudoInverse(const double* const* a, const double* w, double** result, int rows, int cols,
                              int& replacedPivots);
int LeastSquaresPseudoInverse(const std::complex<double>* const* a, const double* w,
                              std::complex<double>** result, int rows, int cols, int& replacedPivots);
