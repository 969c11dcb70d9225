#pragma once

// Program-wide switches of the 2-D editor that elements read while they draw. They come from the
// Options dialog and hold for every view; what differs per view lives in EditorViewState.

/// "Drawing Frame" of the Options dialog: the editor draws the drawing frame around the plan.
extern int g_DrawingFrame;
