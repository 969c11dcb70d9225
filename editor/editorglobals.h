#pragma once

// State of the 2-D editor shared by all its views.

/// Phase of the highlight flashing, 1 or 2, advanced by every editor view's flash timer.
extern int g_FlashPhase;
/// 1 while a view draws on a printer: a screen repaint arriving meanwhile draws nothing.
extern int g_Printing;

/// For tests: the state above back to its start-up values.
void ResetEditorViewGlobals();
