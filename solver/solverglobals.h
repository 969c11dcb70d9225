#pragma once

#include <atomic>

/// Numerical corrections of the last VDF matrix and kernel fits (replaced VDF values, poorly fitted or
/// unstable kernel components); reset when a VDF matrix starts. Incremented from parallel fills.
extern std::atomic<int> g_NumericalCorrections;

/// Counts one corrected soil-kernel value in g_NumericalCorrections and in the calling thread's own
/// count, from which a caller learns the corrections of one evaluation.
void CountKernelCorrection();
/// The corrections CountKernelCorrection has counted on the calling thread so far.
int ThreadKernelCorrections();

/// Developer switch of the ground-model options: builds both soil models (image series and complex
/// images) so that the diagnostics can compare them.
extern std::atomic<int> g_ImageMethodDiagnostics;

/// For tests: the counters and switches above back to their start-up values (0).
void ResetSolverDiagnostics();
