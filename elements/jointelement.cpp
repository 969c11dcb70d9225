/*
 * Screen box, drag, extent and DXF output of an element that stands at the single point
 * ptPosition. Derived classes supply the symbol's box and its drawing, and this code supplies
 * position and size. During a drag SnapWhole records in bSnapped whether a conductor took the
 * joint, and EndDrag later relies on that to decide about grid rounding.
 */
#include "elements/jointelement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/appglobals.h"
#include "common/lengthunits.h"
#include "common/programsettings.h"
#include "common/textfile.h"
#include "elements/dxf/dxfsettings.h"
#include "elements/elementeditstate.h"
#include "elements/elementtransforms.h"
#include "elements/feetparameters.h"
#include "render/viewtransform.h"

namespace {

constexpr double kExtentMargin = 0.1;

}  // namespace

int JointElement::HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) {
    // Reset before the test, so it is 0 after a miss as well.
    edit.iHitPart = 0;
    platform::IntPoint at;
    view.ProjectToPoint(ptPosition, at);
    const platform::IntRect box = SymbolBox(at, view, true);
    return screenX >= box.left && screenX <= box.right && screenY >= box.top && screenY <= box.bottom;
}

void JointElement::GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int) {
    platform::IntPoint at;
    view.ProjectToPoint(ptPosition, at);
    rect = SymbolBox(at, view, false);
}

double JointElement::SymbolSize(const ViewTransform& view) const {
    // The floor of 1 keeps the symbol visible when zoomed out: factor 0.2 and scale 1 give 0.4,
    // which becomes 1; factor 2 and scale 1.5 give 6.
    return std::max(1.0, 2.0 * view.dPixelFactor * g_SymbolScale);
}

void JointElement::DrawJointSymbol(platform::Dc& dc, const ViewTransform& view,
                                   const std::function<void(double x, double y, double size)>& symbol) {
    const platform::Pen previous = dc.SelectPen({platform::PenStyle::Solid, view.iPenWidth, GetDrawColor()});
    const platform::Brush previousBrush = dc.SelectBrush({platform::BrushStyle::Null, 0});
    double x = 0, y = 0;
    view.Project(ptPosition, x, y);
    symbol(x, y, SymbolSize(view));
    dc.SelectBrush(previousBrush);
    dc.SelectPen(previous);
}

int JointElement::WriteDxfPolyline(
    common::TextFile& file, const char* className,
    const std::function<std::string(const std::string& layer, double x, double y, double z, double factor)>&
        vertices) {
    double factor = 1.0;
    std::string layer;
    if (!BeginDxfEntity(className, false, factor, layer))
        return 0;
    const double x = DxfCoordinate(ptPosition.x, 0, factor);
    const double y = DxfCoordinate(ptPosition.y, 1, factor);
    const double z = DxfCoordinate(ptPosition.z, 2, factor);
    // Group 66 with value 1 announces that vertices follow and SEQEND ends them, so `vertices`
    // must return complete entities, each closed by a line break.
    file.WriteString("0\nPOLYLINE\n" + layer + "66\n1\n10\n0.0\n20\n0.0\n30\n0.0\n" +
                     vertices(layer, x, y, z, factor) + "0\nSEQEND\n");
    return 1;
}

int JointElement::SnapWhole(ElementEditState& edit, const EditorViewState& state) {
    // While this is set DistanceToPoint answers infinity, which keeps the joint from being found
    // as its own snap target; it must be cleared again afterwards or the joint stays unreachable
    // for distance queries.
    bDragging = 1;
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
    // A lone point has no size, so the margin turns it into a box 0.2 wide in each coordinate.
    const Point3D margin(kExtentMargin, kExtentMargin, kExtentMargin);
    minimum = ptPosition - margin;
    maximum = ptPosition + margin;
}

double JointElement::DistanceToPoint(const Point3D& point, Point3D& nearest, int) {
    // `nearest` is left untouched in this case.
    if (bDragging)
        return std::numeric_limits<double>::infinity();
    nearest = ptPosition;
    return std::hypot(point.x - ptPosition.x, point.y - ptPosition.y);
}
