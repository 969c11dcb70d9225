#pragma once

// State of the 2-D editor shared by all its views.

#include <vector>

/// Phase of the highlight flashing, 1 or 2, advanced by every editor view's flash timer.
extern int g_FlashPhase;
/// 1 while a view draws on a printer: a screen repaint arriving meanwhile draws nothing.
extern int g_Printing;

/// "Math Model": 1 while the editor views show only the elements of the grounding model, 0 all.
/// Program-wide; every new editor view starts it at 0.
extern int g_ModelMode;
/// Screen offset in pixels of the next paste, shared by all editor views: Copy sets it to 20, Cut
/// to 0 (the elements come back where they were), every paste adds 20.
extern double g_PasteOffset;
/// The element type of each row of the insertion form's table, row 0 first.
extern std::vector<int> g_InsertRowTypes;
/// The layer chosen in the common parameters form: the selection's common layer, -1 when the
/// layers differ; it keeps the last layer chosen.
extern int g_CommonLayer;

/// For tests: the state above back to its start-up values.
void ResetEditorViewGlobals();
