#pragma once

// Switches of the 2-D editor that elements read while they draw, pick and snap. The editor's
// commands set them; they are plain ints used on the user-interface thread only.

/// "Line Snap": dragged points snap to the nearest conductor line.
extern int g_LineSnap;
/// "Vertex Snap": dragged points snap to the nearest end point or crossing.
extern int g_VertexSnap;
/// "Orthogonal Snap": a dragged end nearly in line with an axis through its anchor becomes so.
extern int g_OrthoSnap;
/// The slope ratio under which a dragged segment counts as parallel to an axis (1 degree).
extern double g_OrthoSnapTolerance;
/// The page the editor shows; elements of another page above 1 are hidden.
extern int g_CurrentPage;
/// Which model the views show: 1 the grounding model, 2 the structural model, other values all.
extern int g_ModelMode;

/// Puts every switch above back to its start-up value (snaps off, page 1, all elements).
void ResetEditorSwitches();

/// "Drawing Frame" of the Options dialog: the editor draws the drawing frame around the plan.
extern int g_DrawingFrame;
