#pragma once

#include "common/heapsort.h"  // SortIntTriples, formerly declared here

/// ln(x + sqrt(x² − 1)) for x > 1; 0 for every other x.
double ArcCosh(double x);
/// ln(x + sqrt(x² + 1)) for every x.
double ArcSinh(double x);
/// erf(x) as the regularised incomplete gamma P(0.5, x²), odd in x.
double ErrorFunction(double x);
