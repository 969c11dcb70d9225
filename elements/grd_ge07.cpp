/*
 * Keeps a flat rectangular plate as two opposite corners plus the coordinate plane it lies in, and
 * edits, draws and checks it from those. Parameters (centre and sizes) become corners in
 * ParametersToGeometry and come back through GeometryToParameters; dragging, depth changes and
 * rotation touch the corners alone, so the parameters are stale until that second call. GetOutline
 * turns corners and plane into four points, on which hit testing, extents and all drawing rest.
 * Segmenting adds nothing and reports failure.
 */
#include "elements/grd_ge07.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/programsettings.h"
#include "elements/elementeditstate.h"
#include "elements/elementtransforms.h"
#include "elements/twocorners.h"
#include "geometry/segmentgeometry.h"
#include "render/dcobjects.h"
#include "render/gldrawcontext.h"
#include "render/glsolids.h"
#include "render/markers.h"
#include "render/viewtransform.h"

namespace {

using P = GRD_GE07::Param;

constexpr platform::Color kLightGrey = platform::Rgb(192, 192, 192);

}  // namespace

GRD_GE07::GRD_GE07(ElementHost* host) : ElementClass(host) {
    SetDefaults();
}

// The plane is found from the zero size, tested in the order z, y, x, so with several zero sizes
// the first match wins: sizes 20, 0, 0 give a horizontal plate.
void GRD_GE07::ParametersToGeometry() {
    const auto& p = vParameters;
    if (p[P::kSizeZ] == 0)
        iPlane = kHorizontal;
    else if (p[P::kSizeY] == 0)
        iPlane = kPlaneXZ;
    else if (p[P::kSizeX] == 0)
        iPlane = kPlaneYZ;
    CornersFromCentreAndSizes(p, P::kX, ptCorner1, ptCorner2);
}

// The plane is not stored among the parameters; it survives only as the size that comes out 0,
// which is why both corners must share the coordinate across the plate.
void GRD_GE07::GeometryToParameters() {
    CentreAndSizesFromCorners(ptCorner1, ptCorner2, vParameters, P::kX);
}

void GRD_GE07::SetDefaults() {
    ApplyDirectiveDefaults(kType, 2, 1, false);
    sCondName = "COP_CLAD";
    sCondSize = "3/4";
    // A horizontal plate 20 by 20 ft, 5 ft deep: x and y run from -10 to 10 at z = -5.
    SetParameters({0, 0, -5, 20, 20, 0});
    ParametersToGeometry();
}

// Points 0 and 2 are the opposite corners and 1 and 3 lie between them; DrawShape relies on this
// order. The coordinate across the plate is taken from the first corner for all four points.
std::array<Point3D, 4> GRD_GE07::GetOutline() const {
    const Point3D& a = ptCorner1;
    const Point3D& b = ptCorner2;
    switch (iPlane) {
        case kHorizontal:
            return {a, Point3D(a.x, b.y, a.z), Point3D(b.x, b.y, a.z), Point3D(b.x, a.y, a.z)};
        case kPlaneXZ:
            return {a, Point3D(a.x, a.y, b.z), Point3D(b.x, a.y, b.z), Point3D(b.x, a.y, a.z)};
        case kPlaneYZ:
            return {a, Point3D(a.x, a.y, b.z), Point3D(a.x, b.y, b.z), Point3D(a.x, b.y, a.z)};
        default:
            return {};
    }
}

// Projections 1 to 3 are compared directly with the Plane values, so the two numberings must stay
// in step.
bool GRD_GE07::SeenFaceOn(int projection) const {
    return projection == 4 || projection == iPlane;
}

int GRD_GE07::DragTo(ElementEditState& edit, const EditorViewState&, double x, double y, double z, int) {
    const Point3D p(x, y, z);
    // The coordinate across the plane, which a corner drag carries over to the other corner.
    const auto keepInPlane = [this](const Point3D& moved, Point3D& other) {
        if (iPlane == kHorizontal)
            other.z = moved.z;
        else if (iPlane == kPlaneXZ)
            other.y = moved.y;
        else if (iPlane == kPlaneYZ)
            other.x = moved.x;
    };
    switch (edit.iDragMode) {
        case 0:
            // The grab offsets keep both corners at their distance from the cursor, so the plate
            // moves without changing size.
            ptCorner1 = p + edit.GrabOffset(0);
            ptCorner2 = p + edit.GrabOffset(1);
            break;
        case 1:
            ptCorner1 = p;
            keepInPlane(ptCorner1, ptCorner2);
            break;
        case 2:
            ptCorner2 = p;
            keepInPlane(ptCorner2, ptCorner1);
            break;
        default:
            break;
    }
    return 0;
}

int GRD_GE07::HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) {
    // Mode 0 after the pick means no handle was hit; a hit on the body then leaves mode 0, which
    // DragTo takes as moving the whole plate.
    edit.iDragMode = PickCornerHandle(ptCorner1, ptCorner2, screenX, screenY, view);
    if (edit.iDragMode != 0)
        return 1;
    const auto outline = GetOutline();
    if (SeenFaceOn(view.iProjection))
        return PointInPolygon(ProjectToPixels(outline, view), Point3D(screenX, screenY, 0)) ? 1 : 0;
    // Edge-on the outline projects to a line without area, so a polygon test would have nothing to
    // hit.
    const platform::IntRect rect = ScreenRectAround(outline, view);
    return screenX >= rect.left && screenX < rect.right && screenY >= rect.top && screenY < rect.bottom ? 1
                                                                                                        : 0;
}

void GRD_GE07::GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int) {
    rect = ScreenRectAround(GetOutline(), view);
}

void GRD_GE07::GetExtent(Point3D& minimum, Point3D& maximum) const {
    const auto outline = GetOutline();
    // Starting from a real corner rather than from zero keeps the origin out of the extent of a
    // plate that lies elsewhere.
    minimum = maximum = outline[0];
    for (const Point3D& c : outline) {
        minimum.SetMin(minimum, c);
        maximum.SetMax(maximum, c);
    }
}

void GRD_GE07::DrawShape(platform::Dc& dc, const ViewTransform& view) const {
    if (view.iProjection < 1 || view.iProjection > 4)
        return;
    const auto outline = GetOutline();
    double x[4] = {}, y[4] = {};
    for (std::size_t i = 0; i < 4; ++i)
        view.Project(outline[i], x[i], y[i]);
    // Face-on the four sides (3-0 first); edge-on the plate is the line from corner 0 to corner 2.
    const bool faceOn = SeenFaceOn(view.iProjection);
    if (faceOn) {
        for (std::size_t i = 0; i < 4; ++i) {
            const std::size_t from = (i + 3) % 4;
            DrawClippedLine(dc, view, x[from], y[from], x[i], y[i]);
        }
    } else {
        // Opposite corners differ in both directions of the plate, so this diagonal projects onto
        // the full length of the edge in either edge-on view.
        DrawClippedLine(dc, view, x[0], y[0], x[2], y[2]);
    }
    if (!iSelected)
        return;
    // Edge-on, points 1 and 3 fall on the same pixels as 0 or 2, so only the even ones get a
    // marker.
    for (std::size_t i = 0; i < 4; ++i)
        if (faceOn || i % 2 == 0)
            DrawSquareMarker(dc, view, x[i], y[i], 3);
}

void GRD_GE07::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    render::ScopedPen pen(dc, LayerPen(view));
    render::ScopedBrush brush(dc, render::HollowBrush());
    DrawShape(dc, view);
}

void GRD_GE07::Draw2DSolid(platform::Dc& dc, const ViewTransform& view) {
    render::ScopedPen pen(dc, {platform::PenStyle::Null, 0, 0});
    render::ScopedBrush brush(dc, render::SolidBrush(kLightGrey));
    DrawShape(dc, view);
}

void GRD_GE07::Draw3D(GlDrawContext& context) {
    if (!context.pRenderer)
        return;
    Point3D normal;
    if (iPlane == kHorizontal)
        normal = Point3D(0, 0, 1);
    else if (iPlane == kPlaneXZ)
        normal = Point3D(0, 1, 0);
    else if (iPlane == kPlaneYZ)
        normal = Point3D(1, 0, 0);
    const auto outline = GetOutline();
    DrawFlatQuad(outline.data(), normal);
}

void GRD_GE07::SetDepth(double depth) {
    if (iPlane != kHorizontal)
        return;
    // Depth counts downwards and z upwards, hence the sign: depth 5 gives z = -5. Both corners are
    // set so that the plate stays flat.
    ptCorner1.z = ptCorner2.z = -depth;
}

double GRD_GE07::GetDepth() const {
    // Infinity stands for a vertical plate's missing depth; it compares greater than every finite
    // depth, so callers must not do arithmetic with it unchecked.
    return iPlane == kHorizontal ? -ptCorner1.z : std::numeric_limits<double>::infinity();
}

void GRD_GE07::Rotate(double cx, double cy, double, double angle) {
    // A vertical plate turned a quarter lies in the other vertical plane.
    if (RotateByQuarterTurns({&ptCorner1, &ptCorner2}, cx, cy, angle) % 2 == 0)
        return;
    // The two swaps must exclude each other, or the second would undo the first. A horizontal
    // plate matches neither and keeps its plane.
    if (iPlane == kPlaneXZ)
        iPlane = kPlaneYZ;
    else if (iPlane == kPlaneYZ)
        iPlane = kPlaneXZ;
}

int GRD_GE07::Check(int& remove) {
    remove = 0;
    // The diameter is not used here; only the result of the lookup is passed on.
    double inches = 0;
    return CheckConductorDiameter(inches);
}

int GRD_GE07::Segment(SegmentTable&, int, int) {
    // The solver has no model of a plate: a resistance without it would pass for the system's.
    KyrMessageBox("planar electrode not supported");
    return 0;
}
