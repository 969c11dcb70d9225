#pragma once

#include <atomic>
#include <complex>

// Eigenvalues and, on request, eigenvectors of a real general matrix: balancing, orthogonal reduction
// to Hessenberg form, its accumulation, the shifted double-step QR algorithm to real Schur form with
// back-substitution, and back-transformation (the EISPACK chain balanc, orthes, ortran, hqr2, balbak)
// on one-based views of the caller's arrays.

/// Progress reports made so far in the running call and their nominal number (3n, or 5n with
/// eigenvectors); both reset by every call.
extern std::atomic<int> g_EigenStep;
extern std::atomic<int> g_EigenSteps;

/// A: leading n x n block, destroyed. w: n eigenvalues (a conjugate pair in consecutive positions,
/// positive imaginary part first; real ones with imaginary part exactly 0). Z: null, or an n x n
/// complex array receiving in column j the eigenvector of w[j], scaled so that its largest component
/// is exactly 1. Returns 0 when every eigenvalue was found; J (1..n) when the QR iteration gave up on
/// eigenvalue J (w[0..J-1] then 0, Z zero), and also after a stop request (n when the stop came
/// before the QR stage).
int EigenRealGeneral(double** a, std::complex<double>* w, std::complex<double>** z, int n);

/// Stage routines on one-based arrays (a[1][1] is the first element); each returns false on a stop.
/// The work matrix is column-major with leading dimension ld (element (i, j) at (j-1)·ld + i - 1).
bool RealBalance(double** a, int n, double* scale, int& low, int& igh);
bool RealHessenberg(double** a, double* ort, int n, int low, int igh);
bool RealHessenbergAccumulate(double* work, double** a, double* ort, int n, int low, int igh);
bool RealSchurQR(double** a, std::complex<double>* w, double* work, int n, int low, int igh, int ld,
                 int& ierr);
bool RealBalanceBack(double* work, const double* scale, int n, int low, int igh);

/// Quality of an eigen-decomposition of the matrix a (0-based, as before the decomposition):
/// max_j |A·z_j - w_j·z_j|₁ / (|A|₁ · 10 · n · 9.53674e-13); 0 for an exact decomposition.
double EigenPerformanceIndex(double** a, const std::complex<double>* w, std::complex<double>** z, int n);
