#pragma once

#include <string>
#include <vector>

#include "elements/handlepointselement.h"

/// What the round elements given by a centre and a point of their rim share (the ring conductor
/// and the sphere): the two points at one height, the plan radius between them, and the way they
/// are placed (both at the cursor in plan, in any view; the drag that follows draws the radius out
/// from the centre), picked by a grip at either point (the handles: 1 the centre, 2 the rim point),
/// dragged, rounded to the grid together and transformed. The classes add where their outline is picked,
/// their drawing, model and form.
class CentreRimElement : public HandlePointsElement {
public:
    /// The centre grip gives drag mode 1, the rim grip 2, the drawn outline (OutlineHit) the whole.
    int HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) override;
    /// A DXF CIRCLE of the plan radius about the centre, at height 0 in a 2-D drawing.
    int WriteDXF(common::TextFile& file) override;

    /// Plan distance of centre and rim point, metres.
    double PlanRadius() const;

    Point3D ptCentre;  ///< metres
    Point3D ptRim;     ///< metres, at the centre's height

protected:
    std::vector<Point3D*> PlanPoints() override { return {&ptCentre, &ptRim}; }
    /// The centre or the rim point in plan (the radius follows), showing DragStatus in the status
    /// bar.
    int MoveHandle(ElementEditState& edit, const EditorViewState& state, int handle,
                   const Point3D& to) override;
    /// `className` names the class in its DXF refusals.
    CentreRimElement(ElementHost* host, const char* className);

    /// Centre and rim (metres) from a centre, its height and a radius in feet: the rim lies on the
    /// centre's +x side.
    void CircleFromFeet(double centreX, double centreY, double z, double radius);
    /// 1 when the screen point lies on the outline as the last drawing showed it; `centre` is the
    /// centre's pixel.
    virtual int OutlineHit(int screenX, int screenY, const ViewTransform& view,
                           const platform::IntPoint& centre) = 0;
    /// The status text of a drag of the centre or the rim point.
    virtual std::string DragStatus() const = 0;
    /// The grips at centre and rim of a selected element.
    void DrawGrips(platform::Dc& dc, const ViewTransform& view) const;

private:
    const char* m_className;
};
