#pragma once

#include "common/complexmath.h"
#include "common/cubicspline.h"
#include "common/statistics.h"
#include "common/vectorlookup.h"

// Small numeric helpers. The complex helpers, splines, distribution functions and vector
// look-ups that used to live here have headers of their own (included above for the code that
// still includes this one).

/// value := the nearest multiple of step, halves away from zero.
void RoundToStep(double& value, double step);
/// 1, 0 or -1 (0 also for a NaN).
int Sign(double x);
int SignInt(int x);

/// Integer part of log2 n; -1 with a message for n <= 0.
int IntLog2(int n);
/// ln x / ln base; -1 with a message for base <= 0 or x <= 0.
double LogBase(int base, double x);
/// Uniform deviate in (0, 1): minimal-standard generator with a 32-entry shuffle table kept
/// between calls; a seed at or below 0 restarts the sequence. Not thread-safe (one caller).
double Ran1(long& seed);

/// x' = x cos a - y sin a, y' = x sin a + y cos a (a in radians).
void RotatePoint(double angle, double x, double y, double* xOut, double* yOut);
