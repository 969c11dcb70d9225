#include "elements/cornerboxelement.h"

#include "elements/elementtransforms.h"

void CornerBoxElement::EndDrag(const ElementEditState&, double stepX, double stepY, double stepZ) {
    SnapPointsToGrid({&ptCorner1, &ptCorner2}, stepX, stepY, stepZ);
}

double CornerBoxElement::DistanceToPoint(const Point3D& point, Point3D& nearest, int) {
    nearest = (ptCorner1 + ptCorner2) * 0.5;
    return point.Distance(nearest);
}

int CornerBoxElement::WriteDXF(common::TextFile&) {
    return 1;
}
