#pragma once

#include "common/complexmath.h"

/// Transforms 2^m complex points in place, without scaling and with the positive exponent:
/// X(k) = sum over n of x(n) e^(+j 2 pi k n / N), the complex conjugate of the usual forward
/// transform of real data (the spectral code forms its cross spectra with this sign). m >= 1;
/// other m leave the data unchanged. Thread-safe; the twiddle factors of each size are computed
/// once and kept.
void FastFourierTransform(DComplex* data, int m);
