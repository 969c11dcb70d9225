#pragma once

#include <complex>
#include <span>

/// Linear interpolation in a table of complex values against abscissas that rise or fall; beyond
/// either end the end value; between two equal abscissas their mean. An empty table gives 1 + 0i.
std::complex<double> InterpolateComplexTable(double x, std::span<const double> abscissas,
                                             std::span<const std::complex<double>> values);
