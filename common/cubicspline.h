#pragma once

#include <vector>

// Natural and clamped cubic splines through tabulated points.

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

/// With at least 4 values, replaces them by `count` samples of the natural cubic spline through
/// (index, value).
void ResampleBySpline(std::vector<double>& values, int count);
