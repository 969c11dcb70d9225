#pragma once

/// What one editor or 3-D view shows and how points dragged in it snap. Every view owns its own
/// record (until the editor view exists: the document, a tool or a test) and hands it to the
/// element calls that decide visibility, editability and snapping, so that two views of one case
/// may show different pages and models. User-interface thread only.
struct EditorViewState {
    /// The page the view shows; elements of another page above 1 are hidden.
    int iCurrentPage = 1;
    /// The quantity the plot frames map (PlotQuantity: 1 earth, 2 touch, 3 step, 4 conductor
    /// voltage); 0 none.
    int iPlotQuantity = 0;
    /// Which model the view shows: 1 the grounding model, 2 the structural model, other values all.
    int iModelMode = 0;
    /// How a click selects: 0 single elements, other values by the editor's selection commands.
    int iSelectMode = 0;
    /// "Line Snap": dragged points snap to the nearest conductor line.
    int iLineSnap = 0;
    /// "Vertex Snap": dragged points snap to the nearest end point or crossing.
    int iVertexSnap = 0;
    /// "Orthogonal Snap": a dragged end nearly in line with an axis through its anchor becomes so.
    int iOrthoSnap = 0;
    /// The slope ratio under which a dragged segment counts as parallel to an axis (1 degree).
    double dOrthoSnapTolerance = 0.017453;
    /// The view type whose plane the snaps measure their distances in (1 plan, 2 X-Z, 3 Y-Z): a
    /// cursor there stands for every depth (or offset) behind it. Other values measure in space.
    int iSnapPlane = 0;
    /// "All Crest Values": the strikes of every crest step of the case's lightning analysis are
    /// drawn, not only those of its last step.
    int iAllCrestValues = 0;
};

/// The document message target of an editor view whose plot page or quantity changed; its code is
/// PlotPageCode. The 3-D views of the document then show the plot frames of that page and quantity.
inline constexpr int kPlotPageTarget = 7;
inline int PlotPageCode(const EditorViewState& state) {
    return state.iCurrentPage * 8 + state.iPlotQuantity;
}
/// The page and the plot quantity a PlotPageCode carries.
inline int PageOfPlotPageCode(int code) {
    return code / 8;
}
inline int QuantityOfPlotPageCode(int code) {
    return code % 8;
}
