#pragma once

/// Adds x to a[i][i] of every row whose n elements sum to less than x in magnitude. 1 when a row
/// changed, else 0.
int AddDiagonalToWeakRows(double** a, int n, double x);
/// One exchange step of the in-place inversion without pivoting (variable k of n). Shows
/// "Zero DSiagonal in SwapOneVariable" and returns 0 when |a[k][k]| < 1e-8.
int SwapOneVariable(double** a, int k, int n);
/// Solves Aᵀ·x = b with LU factors (before undoing the row exchanges); 1, or 0 on a stop.
int LuDualSubstitute(double** a, int n, double* b);
