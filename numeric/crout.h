#pragma once

#include <complex>
#include <vector>

// Crout factorisation without row exchanges on raw two-dimensional arrays (leading n x n block):
// A = L·U with L (diagonal included) on and below the diagonal and the strict upper part of the unit
// upper U above it. For matrices that need no pivoting, such as diagonally dominant ones. Rows of
// one block (numeric::RealSquareBlock) are factored in place; other arrays through a work copy, and
// every factor kernel returns 0, with the array untouched, when the memory for that copy cannot be had.

/// 1, or 0 at the first pivot below 1e-20 in magnitude or on a stop. Progress text "Factoring <name>"
/// ("Factoring Matrix" without a name), counted over n - 1 steps.
int CroutFactor(double** a, int n, const char* name);
/// Copies the leading n x n block of source into target and factors target (no name).
int CroutFactorCopy(double** source, double** target, int n);
/// Pivots below 1e-12 are set to 1.0 and counted in count; 0 only on a stop.
int CroutFactorFixPivots(double** a, int n, int* count, const char* text);
/// CroutFactorFixPivots for a symmetric matrix held whole (both triangles): where it is positive
/// definite with no pivot to fix (a grounding system's potential coefficients), the factors come
/// from its Cholesky factor C (L = C·diag(C), U = diag(C)⁻¹·Cᵀ), half the work of the LU; otherwise,
/// and for small orders, from CroutFactorFixPivots itself.
int SymmetricCroutFactorFixPivots(double** a, int n, int* count, const char* text);
/// Pivots below 1e-20 are set to 1.0; no progress, no stop; always 1.
int CroutFactorRepair(double** a, int n);
int ComplexCroutFactor(std::complex<double>** a, int n);
int ComplexCroutFactorFixPivots(std::complex<double>** a, int n, int* count, const char* text);
/// Pivots below 1e-10 are set to 1 + 0i; always 1.
int ComplexCroutFactorRepair(std::complex<double>** a, int n);

/// Solves with Crout factors (n >= 1); x and b may be the same array. No stop test.
void CroutSubstitute(double** a, double* x, const double* b, int n);
void CroutSubstituteVector(double** a, std::vector<double>& x, std::vector<double>& b, int n);
/// As CroutSubstitute, but the forward pass starts at the first non-zero entry of b.
void CroutSubstituteSkipZeros(double** a, const double* b, double* x, int n);
void ComplexCroutSubstitute(std::complex<double>** a, std::complex<double>* x, const std::complex<double>* b,
                            int n);
void ComplexCroutSubstituteSkipZeros(std::complex<double>** a, const std::complex<double>* b,
                                     std::complex<double>* x, int n);

/// Inverse of a (left unchanged) into inverse, row by row; 0 on a small pivot or a stop.
int CroutInvert(double** a, double** inverse, int n);
/// Inverse from factors, column by column, with the caller's work arrays e and x (n each).
int CroutInvertFactored(double** a, double** inverse, double* e, double* x, int n, const char* text);
int ComplexCroutInvertFactored(std::complex<double>** a, std::complex<double>** inverse,
                               std::complex<double>* e, std::complex<double>* x, int n, const char* text);
int ComplexCroutInvert(std::complex<double>** a, std::complex<double>** inverse, int n);
