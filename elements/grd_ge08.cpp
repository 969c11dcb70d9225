/*
 * Models a concrete block as an axis-aligned box between two corners and analyses it as a cage of
 * bars inside that box. Editing and drawing work on the corners, while Check and Segment read the
 * parameters, so GeometryToParameters has to run between a drag and an analysis. Check cuts a
 * block that rises above the surface and writes the result to both forms, and Segment then works
 * from the cut sizes. Segment lays the twelve cage edges first and fills the faces with bars
 * spaced by ComputeRebarSpacing.
 */
#include "elements/grd_ge08.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/programsettings.h"
#include "elements/elementeditstate.h"
#include "elements/elementtransforms.h"
#include "elements/twocorners.h"
#include "geometry/segmentgeometry.h"
#include "library/clbe.h"
#include "render/dcobjects.h"
#include "render/gldrawcontext.h"
#include "render/glrenderer.h"
#include "render/markers.h"
#include "render/pixelrounding.h"
#include "render/viewtransform.h"
#include "solver/ccondseg.h"
#include "solver/segmenttable.h"

namespace {

using P = GRD_GE08::Param;

/// Least distance between intermediate bars, metres.
constexpr double kLeastBarSpacing = 1.524;
/// Faces of the box as corner lists: bottom, top, y-min, y-max, x-min, x-max.
constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 3, 4, 7},
                              {1, 6, 5, 2}, {0, 7, 6, 1}, {2, 5, 4, 3}};
// The bottom ring, the top ring, then the verticals. The indices follow GetBoxCorners, where the
// top ring runs backwards: corner 7 is above 0, 6 above 1, 5 above 2 and 4 above 3.
constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                               {6, 7}, {7, 4}, {0, 7}, {1, 6}, {2, 5}, {3, 4}};

}  // namespace

// Spaces the bars of one a by b face, in metres. The bars run along the longer side, direction 1
// for a and 2 for b, and are spread across the shorter one; equal sides give 2.
RebarSpacing ComputeRebarSpacing(double a, double b) {
    RebarSpacing s;
    s.direction = a > b ? 1 : 2;
    const double L = a > b ? a : b;
    const double S = a > b ? b : a;
    // Written as a negation so that a NaN leaves here too, along with zero, before L is used as a
    // divisor.
    if (!(L > 0))
        return s;
    // The shorter side is cut into the whole number of gaps nearest to 6 * S / L, at least 1 and
    // at most 6, so a gap is about a sixth of the longer side. A 12 by 6 face gives 2.5 cut to 2,
    // plus 1, so k = 3 and s0 = 2.
    const int k = static_cast<int>(std::max(0.0, 6 * S / L - 0.5)) + 1;
    const double s0 = S / k;
    // Taking off a half and truncating gives the nearest number of gaps less one, which is the
    // number of bars between the two edges. For 12 by 6 that is 6 / 2 - 0.5 = 2.5, so 2 bars, and
    // the spacing below becomes 6 / 3 = 2.
    s.count = static_cast<int>(S / std::max(kLeastBarSpacing, s0) - 0.5);
    s.count = std::max(0, s.count);
    // The spacing is worked out again from the whole count, so the gaps are equal and fill the
    // side exactly; it can therefore come out slightly under the least distance, as 1.5 does for a
    // 6 by 3 face.
    s.spacing = S / (s.count + 1);
    return s;
}

GRD_GE08::GRD_GE08(ElementHost* host) : ElementClass(host) {
    SetDefaults();
}

void GRD_GE08::ParametersToGeometry() {
    CornersFromCentreAndSizes(vParameters, P::kX, ptCorner1, ptCorner2);
    // The seventh value has no counterpart in the corners, so it is carried in its own field and
    // put back by GeometryToParameters.
    dBlockParameter7 = vParameters[P::kSeventh];
}

void GRD_GE08::GeometryToParameters() {
    CentreAndSizesFromCorners(ptCorner1, ptCorner2, vParameters, P::kX);
    vParameters[P::kSeventh] = dBlockParameter7;
}

void GRD_GE08::SetDefaults() {
    ApplyDirectiveDefaults(kType, 2, 1, false);
    sCondName = kCageConductor;
    sCondSize = kCageSize;
    // A block 10 by 10 ft and 1 ft high centred at z = -1, so it reaches from 0.5 to 1.5 ft below
    // the surface.
    SetParameters({0, 0, -1, 10, 10, 1, 30});
    ParametersToGeometry();
}

// The corners are sorted into low and high first, so the order holds whichever way the block was
// dragged. kFaces and kEdges index into this order and must change with it.
std::array<Point3D, 8> GRD_GE08::GetBoxCorners() const {
    Point3D lo, hi;
    lo.SetMin(ptCorner1, ptCorner2);
    hi.SetMax(ptCorner1, ptCorner2);
    return {Point3D(lo.x, lo.y, lo.z), Point3D(lo.x, hi.y, lo.z), Point3D(hi.x, hi.y, lo.z),
            Point3D(hi.x, lo.y, lo.z), Point3D(hi.x, lo.y, hi.z), Point3D(hi.x, hi.y, hi.z),
            Point3D(lo.x, hi.y, hi.z), Point3D(lo.x, lo.y, hi.z)};
}

int GRD_GE08::DragTo(ElementEditState& edit, const EditorViewState&, double x, double y, double z, int) {
    const Point3D p(x, y, z);
    // Mode 0 moves both corners and so the whole block; modes 1 and 2 move one and resize it.
    // Unlike a plate, a box needs no coordinate carried over to the other corner.
    if (edit.iDragMode == 0 || edit.iDragMode == 1)
        ptCorner1 = p + edit.GrabOffset(0);
    if (edit.iDragMode == 0 || edit.iDragMode == 2)
        ptCorner2 = p + edit.GrabOffset(1);
    return 0;
}

int GRD_GE08::HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) {
    edit.iDragMode = PickCornerHandle(ptCorner1, ptCorner2, screenX, screenY, view);
    if (edit.iDragMode != 0)
        return 1;
    const auto screen = ProjectToPixels(GetBoxCorners(), view);
    const Point3D cursor(screenX, screenY, 0);
    // The projected faces together cover the whole silhouette of the box, so one hit is enough. In
    // a view along an axis some faces shrink to lines, and the ones seen face-on decide.
    for (const auto& face : kFaces) {
        std::vector<Point3D> polygon;
        for (int i : face)
            polygon.push_back(screen[static_cast<std::size_t>(i)]);
        if (PointInPolygon(polygon, cursor))
            return 1;
    }
    return 0;
}

void GRD_GE08::GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int) {
    rect = ScreenRectAround(GetBoxCorners(), view);
}

void GRD_GE08::GetExtent(Point3D& minimum, Point3D& maximum) const {
    minimum.SetMin(ptCorner1, ptCorner2);
    maximum.SetMax(ptCorner1, ptCorner2);
}

void GRD_GE08::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    const platform::Pen layerPen = LayerPen(view);
    render::ScopedPen pen(dc, layerPen);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    view.Project(ptCorner1, x1, y1);
    view.Project(ptCorner2, x2, y2);
    if (view.iProjection == 4) {
        render::ScopedBrush brush(dc, render::HollowBrush());
        const auto corners = GetBoxCorners();
        for (const auto& e : kEdges) {
            double ax = 0, ay = 0, bx = 0, by = 0;
            view.Project(corners[static_cast<std::size_t>(e[0])], ax, ay);
            view.Project(corners[static_cast<std::size_t>(e[1])], bx, by);
            DrawClippedLine(dc, view, ax, ay, bx, by);
        }
    } else {
        render::ScopedBrush brush(
            dc, {platform::BrushStyle::Hatch, layerPen.color, platform::HatchStyle::BackwardDiagonal});
        // The corners may project in either order, so the edges are sorted before the rectangle is
        // built.
        const double left = std::min(x1, x2), right = std::max(x1, x2);
        const double top = std::min(y1, y2), bottom = std::max(y1, y2);
        // Right and bottom get 1.5 instead of a half, which puts them one pixel past the rounded
        // edge: 10.2 becomes 11, not 10.
        dc.Rectangle({render::PlusHalf(left), render::PlusHalf(top), render::Trunc(right + 1.5),
                      render::Trunc(bottom + 1.5)});
    }
    if (iSelected) {
        DrawSquareMarker(dc, view, x1, y1, 3);
        DrawSquareMarker(dc, view, x2, y2, 3);
    }
}

void GRD_GE08::Draw3D(GlDrawContext& context) {
    if (!context.pRenderer)
        return;
    // The corners are in no fixed order, so the differences are made positive before they serve as
    // sizes.
    const Point3D size(std::fabs(ptCorner2.x - ptCorner1.x), std::fabs(ptCorner2.y - ptCorner1.y),
                       std::fabs(ptCorner2.z - ptCorner1.z));
    context.pRenderer->DrawBox((ptCorner1 + ptCorner2) * 0.5, size.x, size.y, size.z);
}

void GRD_GE08::SetDepth(double depth) {
    // The height must be read before either z is overwritten. Depth is that of the top face: a
    // block from -0.5 to -1.5 set to depth 2 runs from -2 to -3, with the first corner now on top.
    const double height = std::fabs(ptCorner1.z - ptCorner2.z);
    ptCorner1.z = -depth;
    ptCorner2.z = -depth - height;
}

double GRD_GE08::GetDepth() const {
    // The higher corner counts, whichever it is; the result is negative for a block that rises
    // above the surface.
    return -std::max(ptCorner1.z, ptCorner2.z);
}

void GRD_GE08::Rotate(double cx, double cy, double, double angle) {
    // The number of turns is not needed, since a box has no plane to swap.
    RotateByQuarterTurns({&ptCorner1, &ptCorner2}, cx, cy, angle);
}

int GRD_GE08::Check(int& remove) {
    remove = 0;
    auto& p = vParameters;
    const double bottom = p[P::kZ] - p[P::kSizeZ] / 2;
    const double top = p[P::kZ] + p[P::kSizeZ] / 2;
    if (bottom > 0.01) {
        ReportCheckFault("\r\nConcrete block found above ground\r\n");
        return 0;
    }
    // Feet, like all the parameters. A block this thin is no fault: it is marked for removal and
    // the check goes on, and a negative size ends here as well.
    if (p[P::kSizeX] < 0.1 || p[P::kSizeY] < 0.1 || p[P::kSizeZ] < 0.01) {
        remove = 1;
        return 1;
    }
    // A block that reaches above the surface is analysed up to the surface only. The corners
    // follow, so that the above-ground count of the check sees the block as it is analysed.
    if (top > 0) {
        // With the centre at -1 and a height of 4 the bottom is -3 and the top 1; the block
        // becomes 3 high, centred at -1.5, with its top at 0. The limit of -0.1 keeps some height
        // when the bottom is almost at the surface.
        const double b = std::min(bottom, -0.1);
        p[P::kZ] = b / 2;
        p[P::kSizeZ] = -b;
        ParametersToGeometry();
    }
    return 1;
}

int GRD_GE08::Segment(SegmentTable& segments, int group, int elementIndex) {
    double ohmsPerMile = 0, gmr = 0, inches = 0, ampacity = 0, permeability = 0;
    // The cage has its own fixed conductor; gmr and ampacity come with the lookup but are not
    // used.
    if (!g_Lbe.GetConductorData(GetSystemFrequency(), kCageConductor, kCageSize, ohmsPerMile, gmr, inches,
                                ampacity, permeability)) {
        KyrMessageBox(std::string("Unable to locate parameters of conductor type ") + kCageConductor +
                      ", size " + kCageSize + "\r\nGround Electrode Name: " + sName);
        return 0;
    }
    const double resistance = ohmsPerMile / kMetresPerMile;
    const double diameter = inches * kMetresPerInch;
    const auto& p = vParameters;
    const Point3D c = Point3D(p[P::kX], p[P::kY], p[P::kZ]) * kMetresPerFoot;
    // The cage is the block scaled by kCageShare about the same centre, converted from feet to
    // metres because ComputeRebarSpacing and the resistance work in metres.
    const Point3D g = Point3D(std::fabs(p[P::kSizeX]), std::fabs(p[P::kSizeY]), std::fabs(p[P::kSizeZ])) *
                      (kMetresPerFoot * kCageShare);
    const double lo[3] = {c.x - g.x / 2, c.y - g.y / 2, c.z - g.z / 2};
    const double hi[3] = {c.x + g.x / 2, c.y + g.y / 2, c.z + g.z / 2};
    const double size[3] = {g.x, g.y, g.z};
    const auto bar = [&](const Point3D& a, const Point3D& b) {
        AddSegment(segments, group, 1, a, b, diameter, resistance, permeability, elementIndex);
        // Relies on AddSegment having put the new segment last; the cage's conductor names are
        // then written on it.
        CCondSeg* s = segments.At(segments.Count() - 1);
        s->sCondType = kCageConductor;
        s->sCondSize = kCageSize;
    };
    // A point from its three coordinates by axis number.
    const auto at = [](int axis0, double v0, int axis1, double v1, int axis2, double v2) {
        // The three axis numbers must all differ, or one coordinate would stay 0.
        double v[3] = {};
        v[axis0] = v0;
        v[axis1] = v1;
        v[axis2] = v2;
        return Point3D(v[0], v[1], v[2]);
    };
    // The twelve edges: vertical, then along x, then along y.
    for (double y : {lo[1], hi[1]})
        for (double x : {lo[0], hi[0]})
            bar({x, y, lo[2]}, {x, y, hi[2]});
    for (double y : {lo[1], hi[1]})
        for (double z : {lo[2], hi[2]})
            bar({lo[0], y, z}, {hi[0], y, z});
    for (double x : {lo[0], hi[0]})
        for (double z : {lo[2], hi[2]})
            bar({x, lo[1], z}, {x, hi[1], z});
    // Intermediate bars on the face pairs (a, b, normal): bottom/top, x faces, y faces.
    const int pairs[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
    // Each count is doubled for the two opposite faces. The twelve edges are already in the table
    // at this point, so only the intermediate bars are asked for.
    double bars = 0.0;
    for (const auto& pair : pairs)
        bars += 2.0 * ComputeRebarSpacing(size[pair[0]], size[pair[1]]).count;
    if (!SegmentsFit(segments, bars))
        return 0;
    for (const auto& pair : pairs) {
        const int a = pair[0], b = pair[1], normal = pair[2];
        // The same arguments as in the count above, so the number of bars added matches the number
        // asked for.
        const RebarSpacing s = ComputeRebarSpacing(size[a], size[b]);
        const int along = s.direction == 1 ? a : b;
        const int across = s.direction == 1 ? b : a;
        // Positions 0 and count + 1 are the cage edges, already laid, so the loop leaves them out.
        // With 2 bars spaced 2 apart on a side of 6, they lie 2 and 4 from the low edge, on both
        // faces.
        for (int i = 1; i <= s.count; ++i) {
            const double position = lo[across] + i * s.spacing;
            for (double face : {lo[normal], hi[normal]})
                bar(at(along, lo[along], across, position, normal, face),
                    at(along, hi[along], across, position, normal, face));
        }
    }
    return 1;
}
