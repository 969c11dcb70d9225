#pragma once

#include <complex>

// Singular value decomposition (Golub-Kahan-Reinsch) of raw real arrays: A = U·diag(w)·Vᵀ with U
// (m x n) written over A, w (n values, non-negative once converged, not sorted) and V (n x n).

/// 1 when every singular value converged (at most 60 sweeps each), else 0; never stops early.
int SvdDecompose(double** a, double* w, double** v, int m, int n);
/// Singular values only (at most 30 sweeps each); a is overwritten with intermediate values.
int SvdValues(double** a, double* w, int m, int n);
/// x = V·diag(w⁺)·Uᵀ·b, a singular value of exactly 0 counting as absent. Always 1.
int SvdBackSubstitute(double** u, const double* w, double** v, int m, int n, const double* b, double* x);
/// The same for each of the c columns of B into the same column of X.
int SvdBackSubstituteMatrix(double** u, const double* w, double** v, int m, int n, double** b, double** x,
                            int c);
/// sqrt(a² + b²) without overflow.
double SvdPythag(double a, double b);
/// a when b >= 0, else -a.
double SvdSign(double a, double b);
/// Largest over smallest singular value (a unchanged); 0 when the smallest is not positive or the
/// decomposition did not converge.
double SvdConditionNumber(double** a, int m, int n);
/// Singular values of a complex matrix (a unchanged) through its real embedding.
int ComplexSvdValues(std::complex<double>** a, double* w, int m, int n);
/// a = u·diag(w)·vh (a unchanged; u m x n, vh n x n).
int ComplexSvdDecompose(std::complex<double>** a, double* w, std::complex<double>** vh,
                        std::complex<double>** u, int m, int n);
/// As SvdConditionNumber, but -1 in both failure cases.
double ComplexSvdConditionNumber(std::complex<double>** a, int m, int n);
