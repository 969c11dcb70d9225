#pragma once

#include <atomic>
#include <complex>

// Real generalized eigenproblem A·x = λ·B·x by the QZ algorithm (EISPACK qzhes, qzit, qzval, qzvec)
// on one-based views of the caller's raw arrays, with progress through ReportProgress.

/// Progress reports made so far in the running call and their nominal number (2n; 4n with
/// eigenvectors; 6n with eigenvectors and performance index); both reset by every call.
extern std::atomic<int> g_QZStep;
extern std::atomic<int> g_QZSteps;

/// alpha[j] / beta[j] is eigenvalue j (beta >= 0; 0 for an infinite eigenvalue). z: null, or an
/// n x n complex array receiving the eigenvectors (largest component exactly 1). pi: null, or the
/// performance index (used only with z; then A and B are always kept). keep non-zero restores A
/// and B, else they hold the reduced pencil. Returns 0, J (1..n) when the block ending at J did not
/// converge, or -1 after a stop request.
int EigenRealGeneralized(double** a, double** b, int n, int keep, std::complex<double>* alpha, double* beta,
                         std::complex<double>** z, double* pi);

/// Steps on one-based arrays (a[1][1] first); alfr, alfi and beta are addressed from 0. Each
/// returns false on a stop.
bool QZHessenberg(double** a, double** b, int n, double** work);
bool QZIterate(double** a, double** b, int n, double& tolA, double& tolB, double** work, int& ierr);
bool QZValuesVectors(double** a, double** b, int n, double tolA, double tolB, double* alfr, double* alfi,
                     double* beta, double** work);
