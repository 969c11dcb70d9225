/*
 * Scales, rotates and mirrors an element by changing in place the points that PlanPoints names.
 * Each operation calls PlanPointsMoved once, after the last point, so that hook sees the finished
 * shape and no half-moved one.
 */
#include "elements/planpointselement.h"

#include <cmath>

#include "elements/elementtransforms.h"

void PlanPointsElement::Scale(double cx, double cy, double, double fx, double fy, double fz) {
    for (Point3D* p : PlanPoints())
        ScalePoint(*p, cx, cy, fx, fy, fz);
    PlanPointsMoved();
}

void PlanPointsElement::Rotate(double cx, double cy, double, double angle) {
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    for (Point3D* p : PlanPoints())
        RotatePointXY(*p, cx, cy, cosine, sine);
    PlanPointsMoved();
}

void PlanPointsElement::Transform(double x, double y, double, int mode) {
    for (Point3D* p : PlanPoints())
        MirrorPoint(*p, x, y, mode);
    PlanPointsMoved();
}
