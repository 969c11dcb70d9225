#pragma once

#include <complex>
#include <functional>
#include <vector>

#include "geometry/point3d.h"

// Step voltages over the step distance D around a point, from an earth potential (volts) given as a
// function of the point (metres). The sizes of the phasor differences are their magnitudes, so that
// differences in quadrature add up instead of cancelling; the results are real (imaginary part 0)
// except for the two searches, which give the largest difference itself.

using EarthPotential = std::function<std::complex<double>(const Point3D&)>;

/// The larger of the axis pair and the diagonal pair of differences across D (samples D/2 from the
/// point), as sqrt(|Δ1|² + |Δ2|²).
std::complex<double> StepVoltageGradient(const EarthPotential& earth, const Point3D& p, double d);
/// All four differences: sqrt((|Δx|² + |Δy|² + |Δ1|² + |Δ2|²) / 2).
std::complex<double> StepVoltageGradient4(const EarthPotential& earth, const Point3D& p, double d);
/// As StepVoltageGradient on the eight points of the D/2 circle; a point outside the polygon (plan)
/// takes the value mirrored through the centre from the opposite point, when that one is inside.
std::complex<double> StepVoltageInPolygon(const EarthPotential& earth, const Point3D& p, double d,
                                          const std::vector<Point3D>& polygon);
/// The largest difference between the point and a point D away, found by halving the angle step
/// five times from 45 degrees; 0 when no difference exceeds 0.
std::complex<double> MaxStepVoltageSearch(const EarthPotential& earth, const Point3D& p, double d);
/// The largest difference between the point and n points D away at equal angles from 0.
std::complex<double> MaxStepVoltage(const EarthPotential& earth, const Point3D& p, double d, int n);
/// The largest |difference| to the eight points D away at multiples of 45 degrees.
double PathStepVoltage(const EarthPotential& earth, const Point3D& p, double d);
