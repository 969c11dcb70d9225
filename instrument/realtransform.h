#pragma once

#include <complex>
#include <cstddef>

/// The first `bins` bins (bins <= N) of FastFourierTransform (positive exponent, no scaling)
/// of one real waveform of N = 2^order samples, computed by a transform of half the
/// length: z(n) = x(2n) + j x(2n + 1) gives the transforms of the even and the odd samples,
/// E(k) = (Z(k) + conj Z(N/2 - k)) / 2 and O(k) = (Z(k) - conj Z(N/2 - k)) / 2j, and
/// X(k) = E(k) + W^k O(k) with W = e^(+j 2 pi / N); beyond N / 2, X(k) = conj X(N - k).
void RealTransform(const double* x, int order, std::size_t bins, std::complex<double>* out);
