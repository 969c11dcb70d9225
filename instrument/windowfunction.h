#pragma once

#include <vector>

// Windows of the waveforms before their transforms. Every weighting has a mean of about 1 over the
// record, so windowed amplitudes stay comparable. Codes: 2 "Hanning" 1 - cos t; 3 "Blackman"
// 2 (0.5 - 0.42 cos t - 0.08 cos 2t), which is not the textbook Blackman window; 4 "Hanning ** 4"
// 0.228 (1 - cos t)^4; 5 "Hanning ** 8" 0.02 (1 - cos t)^8; 1 "Rectangular" and any other code 1.
// Here t = 6.283185308 i / n, the constant as the system has always used it.

/// The n weights of window `code`.
std::vector<double> WindowWeights(int code, int n);
