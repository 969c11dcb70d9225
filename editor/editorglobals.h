#pragma once

// State of the 2-D editor shared by all its views.

#include <vector>

/// What all editor views share.
struct SharedEditorViewState {
    /// Phase of the highlight flashing, 1 or 2, advanced by every editor view's flash timer.
    int flashPhase = 0;
    /// 1 while a view draws on a printer: a screen repaint arriving meanwhile draws nothing.
    int printing = 0;
    /// "Math Model": 1 while the editor views show only the elements of the grounding model, 0 all.
    /// Program-wide; every new editor view starts it at 0.
    int modelMode = 0;
    /// Screen offset in pixels of the next paste: Copy sets it to 20, Cut to 0 (the elements come
    /// back where they were), every paste adds 20.
    double pasteOffset = 0.0;
    /// The element type of each row of the insertion form's table, row 0 first.
    std::vector<int> insertRowTypes;
    /// The layer chosen in the common parameters form: the selection's common layer, -1 when the
    /// layers differ; it keeps the last layer chosen.
    int commonLayer = -1;
};
extern SharedEditorViewState g_EditorViews;

/// For tests: the state above back to its start-up values.
void ResetEditorViewGlobals();
