#pragma once

#include <complex>

// Eigenvalues and, on request, eigenvectors of a complex general matrix: balancing, reduction to
// Hessenberg form by stabilised elementary similarity transformations, the modified LR algorithm
// and back-transformation (the EISPACK chain cbal, comhes, comlr or comlr2, cbabk2) on one-based
// views, with real and imaginary parts of the working matrix in two real arrays. No progress is
// reported and the stop flag is not read.

/// A (n x n) is left unchanged. w: the n eigenvalues by diagonal position of the final triangular
/// form. Z: null, or an n x n array receiving in column j an (unnormalised) eigenvector of w[j].
/// Returns 0 on success, J (1..n) when the iteration gave up on eigenvalue J (w[J..n-1] valid).
int EigenComplexGeneral(std::complex<double>** a, std::complex<double>* w, std::complex<double>** z, int n);

/// Stage routines on one-based arrays; scale and the interchange record hold n + 1 elements and
/// are addressed from 1; w is addressed from 0.
int ComplexBalance(double** ar, double** ai, int n, int& low, int& igh, double* scale);
void ComplexHessenberg(double** ar, double** ai, int low, int igh, int n, double* interchange);
int ComplexLR(double** ar, double** ai, int low, int igh, int n, std::complex<double>* w, int& ierr);
int ComplexLRVectors(double** ar, double** ai, int low, int igh, int n, std::complex<double>* w,
                     std::complex<double>** z, const double* interchange, int& ierr);
void ComplexBalanceBack(std::complex<double>** z, int n, int low, int igh, int columns, const double* scale);

/// max_j |A·z_j - w_j·z_j|₁ / (|A|₁ · 10 · n · 9.53674e-13) on zero-based arrays; 0 for an exact
/// decomposition.
double ComplexEigenPerformanceIndex(std::complex<double>** a, const std::complex<double>* w,
                                    std::complex<double>** z, int n);
