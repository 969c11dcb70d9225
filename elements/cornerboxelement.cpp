#include "elements/cornerboxelement.h"

#include "elements/elementtransforms.h"

double CornerBoxElement::DistanceToPoint(const Point3D& point, Point3D& nearest, int) {
    nearest = (ptCorner1 + ptCorner2) * 0.5;
    return point.Distance(nearest);
}

int CornerBoxElement::WriteDXF(common::TextFile&) {
    return 1;
}
