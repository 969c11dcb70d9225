#pragma once

// Distribution functions: gamma, chi-square and the error-function tables.

/// ln Gamma(x) for x > 0 (Lanczos, six terms; relative error about 2e-10).
double LnGamma(double x);

/// Regularised lower incomplete gamma P(a, x); 0 for x < 0 or a <= 0. Accurate to about 3e-7.
/// When neither the series nor the continued fraction converges in 100 terms (extreme
/// arguments only), the failure is shown in the status field and the last estimate is returned,
/// held within 0 to 1.
double IncompleteGammaP(double a, double x);

/// The cumulative chi-square distribution: IncompleteGammaP(dof / 2, x / 2).
double ChiSquareProbability(int degreesOfFreedom, double x);
/// The chi-square value whose cumulative probability is p, by bisection to 1e-6 on [0, 2 dof],
/// widened by doubling when the value lies beyond.
double ChiSquareInverse(int dof, double p);

/// Error function from an 11-point table with linear steps (about 1e-3); 1 beyond 2.5.
double ErfTable(double x);
/// Inverse error function from a 28-point table; beyond 0.9999 a warning and 2.7511.
double InverseErfTable(double x);
