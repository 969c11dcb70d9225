#pragma once

#include <complex>

// Cholesky kernels on raw two-dimensional arrays (leading n x n block), A = L·Lᵀ without conjugation.
// The factorisation reads the upper triangle with the diagonal and writes L strictly below the
// diagonal; the diagonal of L goes to the separate array diag, so the input stays in the upper
// triangle. Real matrices must be symmetric positive definite; complex ones are complex symmetric.
// Real rows of one block (numeric::RealSquareBlock) are factored where they are; other arrays
// through a work copy.

/// 1, or 0 when a pivot s <= 0 (complex: real part <= 0) or on a stop. Progress with text over n rows.
/// After 0 the columns before the row where it ended are complete (L below the diagonal, their
/// diagonal in diag); the rest of the lower triangle holds no factor (real rows of one block: the
/// factorisation's partial sums), and the upper triangle and a's diagonal keep the input.
/// Also 0, with the arrays untouched, when the memory for the work copy cannot be had.
int CholeskyFactor(double** a, double* diag, int n, const char* text);
int CholeskyFactor(std::complex<double>** a, std::complex<double>* diag, int n, const char* text);
/// Replaces the factored block by the symmetric inverse (progress over 2n steps); 0 on a stop.
int CholeskyInvert(double** a, const double* diag, int n, const char* text);
int CholeskyInvert(std::complex<double>** a, const std::complex<double>* diag, int n, const char* text);
/// Solves A·x = b with the factors; leading zeros of b are skipped. 0 on a stop.
int CholeskySubstitute(double** a, const double* diag, int n, const double* b, double* x);
int CholeskySubstitute(std::complex<double>** a, const std::complex<double>* diag, int n,
                       const std::complex<double>* b, std::complex<double>* x);
int CholeskySubstituteInPlace(double** a, const double* diag, int n, double* b);
int CholeskySubstituteInPlace(std::complex<double>** a, const std::complex<double>* diag, int n,
                              std::complex<double>* b);
