#include "elements/centrerimelement.h"

#include <cstdlib>

#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/programsettings.h"
#include "common/statustext.h"
#include "common/textfile.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/elementeditstate.h"
#include "elements/elementtransforms.h"
#include "elements/picktolerance.h"
#include "render/markers.h"
#include "render/viewtransform.h"

CentreRimElement::CentreRimElement(ElementHost* host, const char* className)
    : PlanPointsElement(host), m_className(className) {}

void CentreRimElement::CircleFromFeet(double centreX, double centreY, double z, double radius) {
    ptCentre = Point3D(centreX, centreY, z) * kMetresPerFoot;
    ptRim = Point3D(centreX + radius, centreY, z) * kMetresPerFoot;
}

double CentreRimElement::PlanRadius() const {
    return ptCentre.DistanceXY(ptRim);
}

void CentreRimElement::PlaceAt(double x, double y, double, int) {
    iDragMode = 2;
    ptCentre.x = ptRim.x = x;
    ptCentre.y = ptRim.y = y;
}

void CentreRimElement::BeginDrag(ElementEditState& edit, double x, double y, double z) {
    if (edit.iDragMode == 0) {
        edit.GrabPoints({ptCentre, ptRim}, Point3D(x, y, z));
    } else if (edit.iDragMode == 1) {
        edit.GrabOffset(0).x = ptCentre.x - x;
        edit.GrabOffset(0).y = ptCentre.y - y;
    } else if (edit.iDragMode == 2) {
        edit.GrabOffset(1).x = ptRim.x - x;
        edit.GrabOffset(1).y = ptRim.y - y;
    }
}

int CentreRimElement::DragTo(ElementEditState& edit, const EditorViewState&, double x, double y, double z,
                             int) {
    if (edit.iDragMode == 0) {
        const Point3D point(x, y, z);
        ptCentre = point + edit.GrabOffset(0);
        ptRim = point + edit.GrabOffset(1);
        return 0;
    }
    if (edit.iDragMode != 1 && edit.iDragMode != 2)
        return 0;
    Point3D& moved = edit.iDragMode == 1 ? ptCentre : ptRim;
    const Point3D offset = edit.GrabOffset(edit.iDragMode == 1 ? 0 : 1);
    moved.x = x + offset.x;
    moved.y = y + offset.y;
    SetStatusText(DragStatus());
    return 0;
}

void CentreRimElement::EndDrag(const ElementEditState&, double stepX, double stepY, double stepZ) {
    SnapPointsToGrid({&ptCentre, &ptRim}, stepX, stepY, stepZ);
}

int CentreRimElement::HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) {
    edit.iDragMode = 0;
    platform::IntPoint centre;
    platform::IntPoint rim;
    view.ProjectToPoint(ptCentre, centre);
    view.ProjectToPoint(ptRim, rim);
    if (ReachesPoint(screenX, screenY, centre)) {
        edit.iDragMode = 1;
        return 1;
    }
    if (ReachesPoint(screenX, screenY, rim)) {
        edit.iDragMode = 2;
        return 1;
    }
    return OutlineHit(screenX, screenY, view, centre);
}

void CentreRimElement::SetDepth(double depth) {
    ptCentre.z = ptRim.z = -depth;
}

double CentreRimElement::GetDepth() const {
    return -ptCentre.z;
}

int CentreRimElement::WriteDXF(common::TextFile& file) {
    double factor = 1.0;
    std::string layer;
    if (!BeginDxfEntity(m_className, false, factor, layer))
        return 0;
    // A 2-D drawing keeps the circle at z 0 but still writes the layer group.
    const double z = iDxfDimensions == 1 ? DxfCoordinate(ptCentre.z, 2, factor) : 0.0;
    file.WriteString("0\nCIRCLE\n" + layer +
                     common::CFormat("10\n%.4f\n20\n%.4f\n30\n%.4f\n40\n%.4f\n",
                                     DxfCoordinate(ptCentre.x, 0, factor),
                                     DxfCoordinate(ptCentre.y, 1, factor), z, PlanRadius() * factor));
    return 1;
}

void CentreRimElement::DrawGrips(platform::Dc& dc, const ViewTransform& view) const {
    if (!iSelected)
        return;
    for (const Point3D* grip : {&ptCentre, &ptRim}) {
        double x = 0, y = 0;
        view.Project(*grip, x, y);
        DrawSquareMarker(dc, view, x, y, 3);
    }
}
