#pragma once

#include <complex>

/// ln((b + sqrt(b² + c)) / (a + sqrt(a² + c))) = ∫ from a to b of dt / sqrt(t² + c), evaluated without
/// cancellation for either sign of a and b. For c <= 1e-8 (a line through the observation point):
/// ln(b / a) when both are positive, ln(a / b) when both are negative, else 0.
double LogRatioAsinh(double a, double b, double c);

/// ln((a + sqrt(a² + c)) / (b + sqrt(b² + c))), the negative of LogRatioAsinh, in its own stable form;
/// for c <= 1e-8: ln(a / b) when both are positive, ln(b / a) when both are negative, else 0.
double LogRatioAsinhReversed(double a, double b, double c);

/// ∫ from t1 to t2 of dt / sqrt(t² + q) for complex limits and offset (principal square root and
/// logarithm), evaluated as ln(G(t1) / G(t2)) with G(t) = sqrt(t² + q) - t written without
/// cancellation for Re t > 0. For Re q <= 1e-8: ln(t2 / t1) when both real parts are positive,
/// ln(t1 / t2) when both are negative, else 0.
std::complex<double> ComplexLogRatioAsinh(std::complex<double> t1, std::complex<double> t2,
                                          std::complex<double> q);

/// ComplexLogRatioAsinh with the roots s1 = sqrt(t1² + q) and s2 = sqrt(t2² + q) given, for
/// callers whose terms share them (ignored for Re q <= 1e-8).
std::complex<double> ComplexLogRatioAsinh(std::complex<double> t1, std::complex<double> t2,
                                          std::complex<double> q, std::complex<double> s1,
                                          std::complex<double> s2);

/// The negative of ComplexLogRatioAsinh in the opposite stable form, ln(H(t1) / H(t2)) with
/// H(t) = sqrt(t² + q) + t; for Re q <= 1e-8: ln(t1 / t2) when both real parts are positive,
/// ln(t2 / t1) when both are negative, else 0.
std::complex<double> ComplexLogRatioAsinhReversed(std::complex<double> t1, std::complex<double> t2,
                                                  std::complex<double> q);

/// ComplexLogRatioAsinhReversed with the roots s1 = sqrt(t1² + q) and s2 = sqrt(t2² + q) given.
std::complex<double> ComplexLogRatioAsinhReversed(std::complex<double> t1, std::complex<double> t2,
                                                  std::complex<double> q, std::complex<double> s1,
                                                  std::complex<double> s2);

/// The real part of ComplexLogRatioAsinh (roots given) for real limits and offset: the same rules
/// and stable forms, each logarithm taken of the modulus of its argument.
double RealLogRatioAsinh(double t1, double t2, double q, double s1, double s2);

/// The real part of ComplexLogRatioAsinhReversed (roots given) for real limits and offset.
double RealLogRatioAsinhReversed(double t1, double t2, double q, double s1, double s2);
