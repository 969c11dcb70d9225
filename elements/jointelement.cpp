#include "elements/jointelement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/appglobals.h"
#include "common/lengthunits.h"
#include "common/programsettings.h"
#include "elements/elementeditstate.h"
#include "elements/elementtransforms.h"
#include "render/viewtransform.h"

namespace {

constexpr double kExtentMargin = 0.1;

}  // namespace

void JointElement::PositionFromParameters() {
    const auto& p = vParameters;
    ptPosition = Point3D(p[0], p[1], p[2]) * kMetresPerFoot;
}

void JointElement::PositionToParameters() {
    auto& p = vParameters;
    p[0] = ptPosition.x * kFeetPerMetre;
    p[1] = ptPosition.y * kFeetPerMetre;
    p[2] = ptPosition.z * kFeetPerMetre;
}

double JointElement::SymbolSize(const ViewTransform& view) const {
    return std::max(1.0, 2.0 * view.dPixelFactor * g_SymbolScale);
}

int JointElement::DragTo(ElementEditState& edit, const EditorViewState& state, double x, double y, double z,
                         int) {
    bDragging = 1;
    ptPosition = Point3D(x, y, z) + edit.GrabOffset(0);
    bSnapped = SnapToConductor(state, ptPosition);
    bDragging = 0;
    edit.SetMoved(0, bSnapped ? 0 : 1);
    return bSnapped;
}

void JointElement::EndDrag(const ElementEditState&, double stepX, double stepY, double stepZ) {
    if (g_Snapping && !bSnapped)
        SnapToGrid(ptPosition, stepX, stepY, stepZ);
}

void JointElement::GetExtent(Point3D& minimum, Point3D& maximum) const {
    const Point3D margin(kExtentMargin, kExtentMargin, kExtentMargin);
    minimum = ptPosition - margin;
    maximum = ptPosition + margin;
}

double JointElement::DistanceToPoint(const Point3D& point, Point3D& nearest, int) {
    if (bDragging)
        return std::numeric_limits<double>::infinity();
    nearest = ptPosition;
    return std::hypot(point.x - ptPosition.x, point.y - ptPosition.y);
}

void JointElement::SetDepth(double depth) {
    ptPosition.z = -depth;
}

double JointElement::GetDepth() const {
    return -ptPosition.z;
}
