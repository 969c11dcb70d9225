#pragma once

#include <array>
#include <complex>
#include <span>

// Probe correction arithmetic that needs no acquisition object.

using ProbeCouplingMatrix = std::array<std::array<std::complex<double>, 3>, 3>;

/// Turns the coupling impedances of a probe triple at one frequency (element [r][c]: impedance seen
/// at probe r when probe c is driven, the unit's inputs of conductance g in parallel) into the
/// correction of each probe on the diagonal: Z is symmetrised, its coupling dropped when
/// implausibly strong (1.5 x the off-diagonal power above the diagonal power), inverted to Y, and
/// the rows become A^-1 Y with A = Re(Y) - g I. 0 when Z or A is singular (Z is then partly
/// changed).
int ProbeCouplingSolve(ProbeCouplingMatrix& z, double inputConductance);

/// Fits v(f) = a0 + a1 f + a2 f^2 over the bins (f = i binSpacing) that lie at least 0.2 of the
/// base frequency away from its harmonics, then turns a0 onto the positive real axis: smooth 1
/// replaces the values by the rotated fit, smooth 0 rotates the values. 0 with the values unchanged
/// when the fit's normal matrix is singular.
int NormalizeProbeCorrection(std::span<std::complex<double>> values, double binSpacing, int smooth);

/// Apparent soil resistivity (ohm-m) of a driven rod of length L and diameter d (m) whose
/// resistance is R: 2 pi L R / (ln(8 L / d) - 1).
double DrivenRodResistivity(double length, double diameter, double resistance);
