#pragma once

#include <atomic>

/// Stop request of long computations and acquisitions: the user interface sets it, the starts of
/// acquisitions, calibrations and analyses clear it, the kernels and loops poll it.
extern std::atomic<int> g_bStopRequested;

/// 1 while the developer layout is active (set once at start-up by the folder set-up), else 0.
extern int g_DeveloperTree;
/// Development option of the soil-resistivity analysis: 0 the generalized path, 1 the legacy one.
extern int g_DevSoilMethod;

/// Size factor of element symbols in the 2-D editor, 0.1 to 10; 1.0 at start.
extern double g_SymbolScale;
