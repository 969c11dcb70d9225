#pragma once

#include <cstddef>
#include <string>

#include "elements/electrode.h"
#include "elements/plotreport.h"

/// What the report elements of the plot pages given by two corners share (the voltage profile
/// line and the earth current frame): the corners, their place in the parameters, placing,
/// dragging and snapping them, the transforms, the removal of a collapsed element and the
/// description. Whatever moves the corners tells the class (CornersMoved), which then drops the
/// result it computed from them. The classes add their pick, drawing and computation.
class PlotReportElement : public Electrode, public PlotReport {
public:
    /// Where the corners' coordinates stand in the parameters (feet).
    struct CornerParameters {
        std::size_t x1, y1, z1, x2, y2, z2;
    };

    /// Both corners at the cursor point as the view shows it; handle 1 drags next.
    void PlaceAt(double x, double y, double z, int viewMode) override;
    void BeginDrag(ElementEditState& edit, double x, double y, double z) override;
    /// Grid snapping of both corners, CornersMoved when that moved them; not while the plots are
    /// being updated (the pass computes from the element as it was).
    void EndDrag(const ElementEditState& edit, double stepX, double stepY, double stepZ) override;
    void GetExtent(Point3D& minimum, Point3D& maximum) const override;
    /// "<name>.  From (x1',y1') To (x2',y2')." in feet.
    void GetDescription(std::string& text) override;
    void Scale(double cx, double cy, double cz, double fx, double fy, double fz) override;
    void Rotate(double cx, double cy, double cz, double angle) override;
    void Transform(double x, double y, double z, int mode) override;
    /// Sets `remove` when the corners lie within 0.001 m2 (squared distance) of each other.
    int Check(int& remove) override;

    Point3D ptCorner1, ptCorner2;  ///< metres

protected:
    using Electrode::Electrode;

    /// The shared part of SetDefaults: the directive defaults without a conductor, the page, no
    /// group, conductor "N/A".
    void ApplyReportDefaults(int type, int page);
    /// The corners from the parameters; `z2` stands for the second corner's height.
    void CornersFromParameters(const CornerParameters& at, std::size_t z2);
    void CornersToParameters(const CornerParameters& at);
    /// The corners moved: the result computed from them no longer holds.
    virtual void CornersMoved() = 0;
};
