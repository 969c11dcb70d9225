#pragma once

#include <functional>

/// Calls from the solver up to the case that owns it (the document and the acquisition), installed
/// by the owner; an empty hook does nothing (and a hook with a result answers 0).
struct SolverHooks {
    /// Asks the case's views to repaint: wParam 0 redraws at once (new highlights show behind the
    /// message that follows), 2 repaints the conductor-current markers.
    std::function<void(int wParam, long lParam)> BroadcastToViews;
    /// Frees the solution and clears the segmentation so that the next computation segments anew.
    std::function<int()> ResetGroundSolution;
    /// Restores the results the multi-case processing stored for case `caseIndex`.
    std::function<int(int caseIndex)> RecallCaseResults;
    /// 1 while a measurement or playback thread processes the case (the acquisition's flag).
    std::function<int()> IsCaseProcessing;
    /// 1 while the automatic report generator runs any of its kinds: the solver then asks nothing.
    std::function<int()> IsAutoReportRunning;
    /// The power system's base frequency of the case's analysis, Hz (0 or empty: none known).
    std::function<double()> AnalysisBaseFrequency;
};
