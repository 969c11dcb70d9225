#pragma once

#include "elements/electrode.h"

/// What the elements placed at one point share (the meter position, the reference point, the
/// annotation text, the joints): the position, placing it in the view, dragging it whole, the grid
/// snap at the end of a drag, the extent of the point and the plan transformations. The classes
/// add their symbol, its pick and what they compute.
class PointElement : public Electrode {
public:
    void PlaceAt(double x, double y, double z, int viewMode) override;
    void BeginDrag(ElementEditState& edit, double x, double y, double z) override;
    int DragTo(ElementEditState& edit, const EditorViewState& state, double x, double y, double z,
               int keyFlags) override;
    /// Rounds the position to the grid steps when g_Snapping is on.
    void EndDrag(const ElementEditState& edit, double stepX, double stepY, double stepZ) override;
    /// The position itself.
    void GetExtent(Point3D& minimum, Point3D& maximum) const override;
    void Scale(double cx, double cy, double cz, double fx, double fy, double fz) override;
    void Rotate(double cx, double cy, double cz, double angle) override;
    void Transform(double x, double y, double z, int mode) override;

    Point3D ptPosition;  ///< metres

protected:
    using Electrode::Electrode;
};
