#pragma once

#include <string>

#include "common/complexmath.h"
#include "common/ratiotext.h"
#include "common/systemroutines.h"
#include "common/textpieces.h"

// Waveform analysis. Waveforms are arrays of doubles sampled at an interval dt (seconds) or a rate
// (samples per second); the fundamental frequency is in hertz. (The ratio parsers, system routines
// and two-line texts that used to live here have headers of their own, included above.)

/// Peak amplitude of the component at freq over the whole periods the samples span; 0 when less
/// than one period or fewer than 10 samples.
double ToneAmplitude(const double* x, int count, double dt, double freq);
double TrapezoidMean(const double* x, int count);
/// Root mean square by trapezoid weights over n samples.
double TrapezoidRms(const double* samples, int n);
/// out[0] the mean magnitude, out[k] the RMS of harmonic k, over `periods` periods; false when
/// the samples do not span them.
bool HarmonicRmsByDft(const double* x, int count, double rate, double freq, double* out, int outCount,
                      int periods);
/// As HarmonicRmsByDft through a Hann-weighted FFT of the largest power of two of samples.
bool HarmonicRmsByFft(const double* x, int count, double rate, double freq, double* out, int outCount);
double SineFitResidualRatio(const double* x, int count, double dt, double freq);
double WeightedHarmonicRatio(const double* x, int count, double dt, double freq);
/// RMS phasor of the fundamental over two periods; 0 for freq <= 0 or too few samples.
DComplex FundamentalPhasor(const double* x, int count, double rate, double freq);
/// Duration of the first falling (rising) edge between 5 % and 95 %, or -1 when there is none.
double FallTime(const double* x, int count, double dt);
double RiseTime(const double* x, int count, double dt);

/// c0..c4 over d1, d2: H(s) = (c0 + c1 s + ... + c4 s^4) / (s (1 + d1 s + d2 s^2)).
struct RationalModel {
    double c0 = 0, c1 = 0, c2 = 0, c3 = 0, c4 = 0, d1 = 0, d2 = 0;
};
DComplex RationalModelValue(const RationalModel& model, double w);
/// Relative RMS misfit over the samples whose mask is 0, at w = i dw.
double RationalModelMisfit(const DComplex* z, const int* mask, double dw, int count,
                           const RationalModel& model);

struct ThreePhaseSet {
    DComplex a, b, c;
};
/// Replaces (Va, Vb, Vc) by the positive, negative and zero sequence components.
void SymmetricalComponents(ThreePhaseSet& set);
