#pragma once

// The modes of the tools environment: one value each for the whole program, read by the solver,
// the editor and the 3-D view.

/// 1: the editor is in its edit mode (the segmentation refuses a model with warnings instead of
/// asking, and the image-method diagnostics are drawn).
extern int g_KyrEditMode;
/// 1 once the lightning-shielding analysis has been started: the commands on its results are open.
extern int g_LsaMode;

/// True only for edition codes 1, 2, 5, 6 and 8 with editor modes 3 or 5.
bool IsScopeProbeMode();

/// For tests: the modes back to their start-up values.
void ResetProgramModes();
