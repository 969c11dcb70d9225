#pragma once

#include "instrument/calibration/caseplot.h"

class KyrDaq;

/// What the display selector needs of a case view: its plot settings and acquisition, and the
/// view's reactions to a change. The case view implements it.
class DisplayTarget {
public:
    virtual ~DisplayTarget() = default;
    virtual CasePlotSettings& PlotSettings() = 0;
    /// The case's acquisition, or none.
    virtual const KyrDaq* Acquisition() const = 0;
    /// The unit model of the case (2000, 2001, 3001, 4001).
    virtual int CaseUnitModel() const = 0;
    /// 1 while the selector works on this view (axis labels highlighted), 0 otherwise.
    virtual void SetScopeMode(int mode) = 0;
    /// Clamps the zoom and repaints the view at once.
    virtual void UpdateZoom() = 0;
    /// Marks the view's case document modified.
    virtual void MarkModified() = 0;
    /// Refreshes the title of the view's frame (it shows the quantity names).
    virtual void RefreshFrameTitle() = 0;
};
