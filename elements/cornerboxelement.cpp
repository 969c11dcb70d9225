#include "elements/cornerboxelement.h"

#include "elements/elementeditstate.h"
#include "elements/elementtransforms.h"

void CornerBoxElement::PlaceAt(double x, double y, double z, int viewMode) {
    iDragMode = 1;
    PlaceInView(ptCorner1, x, y, z, viewMode);
    PlaceInView(ptCorner2, x, y, z, viewMode);
}

void CornerBoxElement::BeginDrag(ElementEditState& edit, double x, double y, double z) {
    edit.GrabPoints({ptCorner1, ptCorner2}, Point3D(x, y, z));
}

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
