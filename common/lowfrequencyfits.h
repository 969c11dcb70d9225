#pragma once

#include "common/complexmath.h"

// Two small fits over the low-frequency bins of a transfer function; bin i lies at i times the
// bin width. A bin whose flag is non-zero is left out.

/// Fits H(w) = R + j w L: out[0] = R, the mean real part, out[1] = L, the least-squares slope of
/// the imaginary parts. False (out unchanged) without unflagged bins above w = 0.
bool FitResistanceInductance(const DComplex* h, const int* flags, double dw, int count, double out[2]);

/// Turns the phase of the low-frequency bins (the first int(30 / df)) towards zero: with u the
/// direction of their mean, when u squared has a negative imaginary part every bin i is divided
/// by (u^2)^(1 + i df / 120); a bin whose divisor is not finite becomes NaN.
void NormalizeLowFrequencyPhase(DComplex* values, const int* flags, double df, int count);
