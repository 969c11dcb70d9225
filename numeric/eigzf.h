#pragma once

#include <complex>

// Generalized eigenproblem A·z = λ·B·z by the QZ algorithm in the calling convention of the
// published Fortran library: every argument by address, matrices stored by columns with a leading
// dimension, indices from 1. job: 0 eigenvalues, 1 with eigenvectors, 2 also the performance index
// in work[0], 3 only the index of the alpha, beta and z given; any other value gives warning 66 and
// is treated as 1; eigenvectors with ldz < n give warning 67 and eigenvalues only. ierr: 0, the
// warning, or 128 + J when eigenvalue J did not converge. alpha holds n complex numbers as pairs of
// doubles; z n complex columns of ldz complex numbers; work at least n doubles, 2·n² for job 2.

/// 1 when finished (ierr tells how), 0 when a stop request ended the work.
int eigzf_(double* a, int* lda, double* b, int* ldb, int* n, int* job, double* alpha, double* beta, double* z,
           int* ldz, double* work, int* ierr);
/// A to upper Hessenberg and B to upper triangular form; z set to the identity and accumulated
/// when ldz >= n. 0 after a stop request.
int eqzqf_(double* a, int* lda, double* b, int* ldb, int* n, double* z, int* ldz);
/// Double-shift QZ iteration; tolA and tolB out; ierr 0 or 128 + en. Always 1.
int eqztf_(double* a, int* lda, double* b, int* ldb, int* n, double* tolA, double* tolB, double* z, int* ldz,
           int* ierr);
/// Eigenvalues, and eigenvectors (normalised, largest component 1) when ldz >= n. Always 1.
int eqzvf_(double* a, int* lda, double* b, int* ldb, int* n, double* tolA, double* tolB, double* alphaRe,
           double* alphaIm, double* beta, double* z, int* ldz);

/// Runs the driver with job 2 on raw arrays (row i column j) and shows the performance index in a
/// message box. Returns the driver's ierr, or -1 after a stop request.
int GeneralizedEigenvalues(double** a, double** b, int n, std::complex<double>* alpha, double* beta);
