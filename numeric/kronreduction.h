#pragma once

#include <complex>

/// Eliminates the last nelim nodes of the raw complex nsize x nsize array in place (the array
/// keeps its size; the leading block holds the reduced matrix). Refuses nelim >= nsize with a
/// message, and a zero pivot, leaving the array unchanged; returns 1 or 0.
int KronElimination(std::complex<double>** a, int nsize, int nelim);
