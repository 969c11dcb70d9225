#pragma once

#include <complex>
#include <cstdint>
#include <string>

class M139Slvr;

/// The impedance between terminals i and j of a terminal impedance matrix: the voltage between
/// them when one ampere enters at i and leaves at j, Zii + Zjj - Zij - Zji.
template <class T>
T PointToPointImpedance(const T* const* z, int i, int j) {
    return z[i][i] + z[j][j] - z[i][j] - z[j][i];
}

/// The solver's point-to-point impedance (ohms) between its terminals i and j: from the terminal
/// resistance matrix of ground models B and C, from the complex terminal impedance matrix of model
/// D. False when the ground model has no terminal matrix, the matrix is not there or an index lies
/// outside the terminals.
bool SolverPointToPointImpedance(const M139Slvr& solver, int i, int j, std::complex<double>& z);

/// The impedance as the form shows it: "%.4f Ohms" for models B and C, "%.4f + j%.4f Ohms" (or
/// " - j" with the magnitude of a negative reactance) for model D.
std::string FormatPointToPointImpedance(int model, std::complex<double> z);

/// The point-to-point impedance report: its header with `time` (seconds since 1970, local time),
/// the case title and the grounding-system name, then one line for every ordered pair of different
/// terminals, names in ascending byte order, in milliohms.
std::string PointToPointReportText(const M139Slvr& solver, const std::string& caseTitle,
                                   const std::string& systemName, std::int64_t time);
