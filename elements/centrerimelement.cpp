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
    : HandlePointsElement(
          host, {.placedHandle = 2, .placesInPlan = true, .roundsEveryPoint = true, .levelDepth = true}),
      m_className(className) {}

void CentreRimElement::CircleFromFeet(double centreX, double centreY, double z, double radius) {
    ptCentre = Point3D(centreX, centreY, z) * kMetresPerFoot;
    ptRim = Point3D(centreX + radius, centreY, z) * kMetresPerFoot;
}

double CentreRimElement::PlanRadius() const {
    return ptCentre.DistanceXY(ptRim);
}

int CentreRimElement::MoveHandle(ElementEditState&, const EditorViewState&, int handle, const Point3D& to) {
    Point3D& moved = handle == 1 ? ptCentre : ptRim;
    moved.x = to.x;
    moved.y = to.y;
    SetStatusText(DragStatus());
    return 0;
}

int CentreRimElement::HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) {
    edit.iDragMode = PickHandle(screenX, screenY, view);
    if (edit.iDragMode != 0)
        return 1;
    platform::IntPoint centre;
    view.ProjectToPoint(ptCentre, centre);
    return OutlineHit(screenX, screenY, view, centre);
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
