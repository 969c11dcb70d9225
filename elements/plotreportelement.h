#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "elements/handlepointselement.h"
#include "elements/plotreport.h"

/// What the report elements of the plot pages given by two corners share (the voltage profile
/// line and the earth current frame): the corners, their place in the parameters, the handles
/// (by default the corners; picked along the line between them, or round the outline of a
/// closed one), the drags, refused while the plots are being updated, the grid snapping, the
/// transforms, the removal of a collapsed element and the description. Whatever moves the corners
/// tells the class (CornersMoved), which then drops the result it computed from them. The classes
/// add their drawing and computation.
class PlotReportElement : public HandlePointsElement, public PlotReport {
public:
    /// Where the corners' coordinates stand in the parameters (feet).
    struct CornerParameters {
        std::size_t x1, y1, z1, x2, y2, z2;
    };

    /// Grid snapping of both corners, CornersMoved when that moved them; not while the plots are
    /// being updated (the pass computes from the element as it was).
    void EndDrag(const ElementEditState& edit, double stepX, double stepY, double stepZ) override;
    /// "<name>.  From (x1',y1') To (x2',y2')." in feet.
    void GetDescription(std::string& text) override;
    /// Sets `remove` when the corners lie within 0.001 m2 (squared distance) of each other.
    int Check(int& remove) override;

    Point3D ptCorner1, ptCorner2;  ///< metres

protected:
    using HandlePointsElement::HandlePointsElement;

    /// The shared part of SetDefaults: the directive defaults without a conductor, the page, no
    /// group, conductor "N/A".
    void ApplyReportDefaults(int type, int page);
    /// The corners from the parameters; `z2` stands for the second corner's height.
    void CornersFromParameters(const CornerParameters& at, std::size_t z2);
    void CornersToParameters(const CornerParameters& at);
    /// The corners moved: the result computed from them no longer holds.
    virtual void CornersMoved() = 0;

    std::vector<Point3D*> PlanPoints() override { return {&ptCorner1, &ptCorner2}; }
    void PlanPointsMoved() override { CornersMoved(); }
    void PointsDragged(const ElementEditState&) override { CornersMoved(); }
    bool DragRefused() const override;
};
