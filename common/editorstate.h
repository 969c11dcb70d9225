#pragma once

// Run-time state of the 2-D ground-system editor, kept here until the editor's own folder holds it.

extern int g_KyrEditMode;  ///< 1: the editor is in its edit mode
/// 1 while the editor's lightning-shielding mode is on.
extern int g_LsaMode;
extern double g_GroundLevel;
/// 1 while "View Math Model" of the 2-D and 3-D views is on.
extern int g_ShowMathModelOnly;
/// Nesting count of a running editor computation.
extern int g_EditorComputeDepth;

/// True only for edition codes 1, 2, 5, 6 and 8 with editor modes 3 or 5.
bool IsScopeProbeMode();

/// For tests: the state above back to its start-up values.
void ResetEditorState();
