#pragma once

#include <complex>
#include <vector>

/// The system's double-precision complex number: real part, then imaginary part.
using DComplex = std::complex<double>;

inline DComplex MakeComplex(double re, double im) {
    return {re, im};
}

/// value := the nearest multiple of step, halves away from zero.
void RoundToStep(double& value, double step);
/// 1, 0 or -1 (0 also for a NaN).
int Sign(double x);
int SignInt(int x);

/// Magnitude and angle in degrees (factor 180 / 3.141592654); angle 0 for a zero magnitude.
void ComplexToPolar(DComplex z, double& magnitude, double& angleDegrees);
void ComplexToPolarRadians(DComplex z, double& magnitude, double& angleRadians);
/// The phase angle atan2(im, re) in radians.
double ComplexArg(DComplex z);
DComplex ComplexSinh(DComplex z);
DComplex ComplexCsch(DComplex z);
DComplex ComplexCoth(DComplex z);

/// ln Gamma(x) for x > 0 (Lanczos, six terms; relative error about 2e-10).
double LnGamma(double x);

/// Regularised lower incomplete gamma P(a, x); 0 for x < 0 or a <= 0. Accurate to about 3e-7.
/// When neither the series nor the continued fraction converges in 100 terms (extreme
/// arguments only), the failure is shown in the status field and the last estimate is returned,
/// held within 0 to 1.
double IncompleteGammaP(double a, double x);

/// The chi-square value whose cumulative probability is p, by bisection to 1e-6 on [0, 2 dof],
/// widened by doubling when the value lies beyond.
double ChiSquareInverse(int dof, double p);

/// Second derivatives of the cubic spline through (x, y); a slope of infinite magnitude (at least
/// 9.9e29 in the array form) gives a natural end. False when x does not rise strictly.
bool SplineSecondDerivatives(const std::vector<double>& x, const std::vector<double>& y,
                             std::vector<double>& y2, double slopeFirst, double slopeLast);
bool SplineSecondDerivativesArray(const double* x, const double* y, int n, double slopeFirst,
                                  double slopeLast, double* y2);
/// The spline's value at xv; outside the table the end intervals extrapolate; 0 with fewer than
/// two points or an interval of zero width.
double SplineEvaluate(double xv, const std::vector<double>& x, const std::vector<double>& y,
                      const std::vector<double>& y2);
double SplineEvaluateArray(double xv, const double* x, const double* y, const double* y2, int n);

/// Error function from an 11-point table with linear steps (about 1e-3); 1 beyond 2.5.
double ErfTable(double x);
/// Inverse error function from a 28-point table; beyond 0.9999 a warning and 2.7511.
double InverseErfTable(double x);
/// Integer part of log2 n; -1 with a message for n <= 0.
int IntLog2(int n);
/// ln x / ln base; -1 with a message for base <= 0 or x <= 0.
double LogBase(int base, double x);
/// Uniform deviate in (0, 1): minimal-standard generator with a 32-entry shuffle table kept
/// between calls; a seed at or below 0 restarts the sequence. Not thread-safe (one caller).
double Ran1(long& seed);

/// Searches values[from..to] for the value; true with its index in `from`.
bool FindIntInRange(int value, const std::vector<int>& values, int& from, int& to);
int FindIntInVector(int value, const std::vector<int>& values);
bool FindIntInArray(int value, const int* values, int count, int& from, int& to);
/// Erases the first entry equal to value; true when one was erased.
bool RemoveIntFromVector(std::vector<int>& values, int value);
void ZeroIntVector(std::vector<int>& values);
void ZeroDoubleVector(std::vector<double>& values);
