#pragma once

#include <complex>
#include <functional>

/// Quality of a generalized eigen-decomposition (0-based arrays): the largest over j of
/// max_i |β_j·(A·z_j)_i − α_j·(B·z_j)_i| / ((|β_j|·|A|∞ + |α_j|·|B|∞)·Σ_i |z_ij|), divided by
/// 9.53674e-7. `progress` (may be empty) is called once per row of the norm pass and once per
/// eigenvalue; when it returns false the routine stops and returns false, leaving `index` at
/// its value before the call (norm pass) or at the partial maximum (residual pass).
bool GeneralizedPerformanceIndex(double** a, double** b, int n, const std::complex<double>* alpha,
                                 const double* beta, std::complex<double>** z, double& index,
                                 const std::function<bool()>& progress);
