#pragma once

#include <complex>
#include <vector>

// LU factorisation with implicit row scaling and partial pivoting, and its substitution, on raw
// two-dimensional arrays (leading n x n block). After Ludcmp the block holds the unit lower factor
// (multipliers) below the diagonal and the upper factor on and above it, of the row-permuted matrix;
// index[j] is the row exchanged with row j at step j. Pivots below 1e-10 in magnitude are replaced
// by +1e-10 (a singular matrix still factors); only an all-zero row or a stop fails.

/// Returns ±1.0 (parity of the exchanges), 0.0 on an all-zero row or a stop, 1.0 for n <= 0. Also
/// 0.0, with the array untouched, when the memory for the work copy cannot be had.
double Ludcmp(double** a, int n, int* index);
/// As above; zerorows is emptied, then receives every repaired pivot column and, on failure, the
/// all-zero row. With fixzero non-zero an all-zero row gets a unit diagonal instead of failing.
double Ludcmp(double** a, int n, int* index, std::vector<int>& zerorows, int fixzero);
double Ludcmp(std::complex<double>** a, int n, int* index);
double Ludcmp(std::complex<double>** a, int n, int* index, std::vector<int>& zerorows, int fixzero);

/// Solves in place with the factors of Ludcmp: b in, solution out. 1, or 0 on a stop.
int Lubksb(double** a, int n, const int* index, double* b);
int Lubksb(std::complex<double>** a, int n, const int* index, std::complex<double>* b);
