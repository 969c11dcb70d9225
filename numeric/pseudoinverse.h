#pragma once

#include <complex>

/// Weighted least-squares pseudo-inverse P = (Aᴴ·W·A)⁻¹·Aᴴ·W of the m x n array A (m >= n) through
/// the normal equations, W = diag(w) (null w: all weights 1). P is n x m, supplied by the caller.
/// Returns 1; 0 when m < n, when the normal matrix has an all-zero row, or on a stop.
int PseudoInverse(double** a, const double* w, double** p, int m, int n);
int PseudoInverse(std::complex<double>** a, const double* w, std::complex<double>** p, int m, int n);
