#pragma once

#include <complex>
#include <span>

// Marks of unusable spectrum bins before a model fit: one int per bin, 0 usable, 1 flagged. The
// values and the flags of one call have the same length M.

/// Flags every bin below max(threshold, min(0.99, the 10th percentile of the values)), so at
/// least the lowest tenth goes unless it is 0.99 or more. Returns M.
int FlagLowMagnitudeSamples(std::span<const double> values, std::span<int> flags, double threshold);

/// Flags every bin i >= 1 whose jump |H[i] - H[i-1]|^2 exceeds the 95th percentile of the jumps.
void FlagSampleJumps(std::span<const std::complex<double>> values, std::span<int> flags);

/// Flags the bins within halfWidth (Hz) of the odd harmonics of the base frequency that the band
/// reaches, and bin 0.
void FlagHarmonicBins(std::span<int> flags, double halfWidth, double binSpacing, double baseFrequency);

/// Every bin flagged on entry also flags up to `width` bins on each side; the new flags do not
/// spread further.
void WidenSampleFlags(std::span<int> flags, int width);

int CountUnflagged(std::span<const int> flags);
