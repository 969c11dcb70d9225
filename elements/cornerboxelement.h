#pragma once

#include "elements/handlepointselement.h"

/// What the elements given by two opposite corners in the axes share (the planar electrode and the
/// re-bar concrete block): the corners as handles, placing both on the cursor (the drag that
/// follows moves corner 1), the grab offsets of a drag and the grid rounding of both after it, the distance
/// to the centre for the snap searches, scaling and mirroring through the corners (each class turns
/// by itself). They have no DXF entities and no conductor diameter of their own. The classes add
/// the corner drags, picking, outline, drawing, depth, turns, model and form.
class CornerBoxElement : public HandlePointsElement {
public:
    /// The distance to the centre.
    double DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly) override;
    /// Nothing is written; 1.
    int WriteDXF(common::TextFile& file) override;
    double GetConductorDiameter() const override { return 0.0; }

    Point3D ptCorner1;
    Point3D ptCorner2;

protected:
    explicit CornerBoxElement(ElementHost* host) : HandlePointsElement(host, {.roundsEveryPoint = true}) {}
    std::vector<Point3D*> PlanPoints() override { return {&ptCorner1, &ptCorner2}; }
};
