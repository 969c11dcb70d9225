/*
 * Places, drags, snaps and transforms an element that consists of one point, working directly on
 * ptPosition in metres. A drag needs BeginDrag first, because DragTo adds the offset stored there
 * in the edit state.
 */
#include "elements/pointelement.h"

#include <cmath>

#include "common/programsettings.h"
#include "elements/elementeditstate.h"
#include "elements/elementtransforms.h"

void PointElement::PlaceAt(double x, double y, double z, int viewMode) {
    PlaceInView(ptPosition, x, y, z, viewMode);
}

// Keeps the point from jumping to the cursor: a point at x 10 grabbed at x 9 stores 1, and
// dragging to x 12 puts it at 13.
void PointElement::BeginDrag(ElementEditState& edit, double x, double y, double z) {
    edit.GrabOffset(0) = ptPosition - Point3D(x, y, z);
}

int PointElement::DragTo(ElementEditState& edit, const EditorViewState&, double x, double y, double z, int) {
    ptPosition = Point3D(x, y, z) + edit.GrabOffset(0);
    return 0;
}

void PointElement::EndDrag(const ElementEditState&, double stepX, double stepY, double stepZ) {
    if (g_Snapping)
        SnapToGrid(ptPosition, stepX, stepY, stepZ);
}

void PointElement::GetExtent(Point3D& minimum, Point3D& maximum) const {
    minimum = maximum = ptPosition;
}

void PointElement::Scale(double cx, double cy, double, double fx, double fy, double fz) {
    ScalePoint(ptPosition, cx, cy, fx, fy, fz);
}

void PointElement::Rotate(double cx, double cy, double, double angle) {
    RotatePointXY(ptPosition, cx, cy, std::cos(angle), std::sin(angle));
}

void PointElement::Transform(double x, double y, double, int mode) {
    MirrorPoint(ptPosition, x, y, mode);
}
