#pragma once

#include <atomic>

// Flags of the acquisition shared between the user-interface thread and the workers: one side
// sets them, the other polls.

/// 1 while an acquisition, playback, oscilloscope, calibration or auto-report worker runs.
extern std::atomic<int> g_bBusy;
/// 1 while the user holds the measurement loop with Pause.
extern std::atomic<int> g_bPauseRequested;
/// 1 while a measurement or a playback runs.
extern std::atomic<int> g_bCaseProcessing;

/// Development option: measurement step k (0-based) is skipped when flag min(k, 9) is set; all 0
/// at program start.
extern std::atomic<int> g_SkipMeasurementSteps[10];
/// True when the playbacks leave stored iteration `iteration` (0-based) out.
bool IsIterationSkipped(int iteration);

/// For tests: the flags above back to their start-up values (0).
void ResetAcquisitionFlags();
